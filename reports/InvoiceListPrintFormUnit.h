#pragma once

#include "ValdronaReportUnit.h"
#include "ValueConversionUnit.h"

#include <vector>

class TValdrona_ADOQuery;

// One invoice of a list.
struct TInvoiceRecord {
    int Invoice_ID = 0;
    QString InvoiceNumber;
    TDateTime InvoiceDate = 0;
    TDateTime DateOfPosting = 0;
    double TotalAmount = 0;    // rounded to 2 decimals
    int ExportBatch = 0;       // the export that took it; 0 while it is not exported
};
// An invoice of the export selection, with the mark of differences that would block the export.
struct TSIEInvoiceRecord : TInvoiceRecord {
    bool HasDifferences = false;
};

// Opens "getInvoicesByState.sql" for the exported invoices.
void OpenExportedInvoices(TValdrona_ADOQuery& query);

// The layout the two invoice lists share: one row per invoice with its number,
// dates and total.
class TInvoiceListPrintForm : public TValdronaReport {
public:
    // Whether the last Run found any invoice to list.
    bool HasRows() const { return !m_rows.empty(); }

protected:
    // With `showsBatch` each row names the export that took its invoice.
    TInvoiceListPrintForm(QString jobTitle, QString title, bool showsBatch = false);

    TReportDefinition Define() override;
    // The rows, in the template's order.
    std::vector<TSIEInvoiceRecord> m_rows;

private:
    QString m_title;
    bool m_showsBatch;
    int m_row = 0;
};

// "Kontrollutskrift för SIE-export": the invoices an SIE export of the period
// would take, "Diff" on those whose differences block it.
class TExportSelectionPrintForm : public TInvoiceListPrintForm {
public:
    TExportSelectionPrintForm(TDateTime fromDateOfPosting, TDateTime toDateOfPosting);

protected:
    void ReadData() override;

private:
    TDateTime m_from;
    TDateTime m_to;
};

// The title of the control print's PDF file: the list's title and the period.
QString ExportSelectionPdfTitle(TDateTime fromDateOfPosting, TDateTime toDateOfPosting);
// Writes the control print of the period into a PDF file (WriteReportPdf) and
// returns true; returns false and writes nothing when the period holds no
// invoice to export.
bool WriteExportSelectionPdf(const QString& fileName, TDateTime fromDateOfPosting, TDateTime toDateOfPosting);

// "Exporterade verifikationer": every invoice already exported, with its export's number.
class TExportedVerPrintForm : public TInvoiceListPrintForm {
public:
    TExportedVerPrintForm();

protected:
    void ReadData() override;
};
