#pragma once

#include "StatementFileUnit.h"

// Reading a card issuer's e-invoice: a PEPPOL BIS Billing 3 invoice or credit
// note (UBL 2.1). The header gives the number, issue date, currency, the amount
// to pay and the card (PaymentMeans/CardAccount); each line a purchase: its
// amount, the item's name, its period's start date (or the issue date), and an
// original amount and currency abroad, as AdditionalItemProperty pairs
// (OriginalAmount, OriginalCurrency) or in the line's note ("45.00 EUR"). A
// credit note's lines are read as negative purchases.
//
// The XML is read by QXmlStreamReader without a document type declaration:
// an e-invoice has none, and without one no entity, external or expanding,
// can reach the reader.
//
// Raises EStatementError for anything but such a document, naming the line: no
// well-formed XML, another UBL document, a namespace that is not UBL, amounts
// that are no numbers, unreadable dates, and lines whose sum differs from the
// amount to pay.
TStatement ReadEInvoice(const QByteArray& bytes);
