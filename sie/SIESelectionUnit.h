#pragma once

#include "ValueConversionUnit.h"
#include "VoucherLinesUnit.h"

#include <QHash>

class TValdrona_ADOQuery;

// The invoices an SIE export of a period takes, and what their vouchers are
// built from.

// The invoices of the period not yet exported, in voucher order; only the
// attested ones when the company requires the attest before the export.
void OpenSIESelection(TValdrona_ADOQuery& query, TDateTime fromDate, TDateTime toDate);
// The numbers of the period's vouchers the selection leaves out for want of
// their attest, in voucher order; none when no attest is required.
QStringList UnattestedInSIESelection(TDateTime fromDate, TDateTime toDate);
// What the user is told when the period has no voucher to print.
inline const QString NothingToPrintInPeriodMessage = QStringLiteral("Finns inget att skriva ut på vald period!");

enum class TSIERowsDepth {
    Purchases,   // the purchases and their account codes: enough for the difference check
    Codes,       // also the codes' internal-account values
};

// The rows of every invoice of the selection, by Invoice_ID, in one query per
// level: the purchases with their account codes, then the internal-account
// values. An invoice without non-private purchases has no entry.
QHash<int, TInvoiceRows> ReadSIESelectionRows(TDateTime fromDate, TDateTime toDate, TSIERowsDepth depth);

// Sets every invoice of the selection to Exported, in the batch, in one
// statement; the number of invoices it changed.
int MarkSIESelectionExported(TDateTime fromDate, TDateTime toDate, int batchNumber);
