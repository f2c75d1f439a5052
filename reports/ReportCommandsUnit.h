#pragma once

#include "ValueConversionUnit.h"

// The report commands the screens and the main menu call. Their previews need
// no printer (PreviewReport).

// The detailed voucher of the invoice on screen ("Förhandsgranska" of the invoice
// and coding windows).
void PreviewDetailedVoucher(int invoiceId);

// "&Utskrifter" → "&Exporterade ver": the exported invoices, or "Finns inget att
// skriva ut!" when there are none.
void PreviewExportedInvoices();

// The control print of the SIE export window ("&Kontrollutskr."): the invoices an
// export of the period would take. The caller checks beforehand that the period
// holds invoices.
void PreviewExportSelection(TDateTime fromDateOfPosting, TDateTime toDateOfPosting);
