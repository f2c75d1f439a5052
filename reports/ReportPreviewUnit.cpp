#include "ReportPreviewUnit.h"

#include "PrintUtils.h"
#include "ReportPaintUnit.h"
#include "ValdronaReportUnit.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

TPrintSink& Sink()
{
    static TPrintSink sink;
    return sink;
}

void PaintOnto(QPrinter& printer, const TReportDocument& document)
{
    SetUpPageLayout(printer, document.Format);
    PaintDocuments(printer, {&document});
}

void RequirePrinter()
{
    if (!PrinterInstalled())
        throw ENoPrinterInstalled();
}

} // namespace

void PreviewReport(TValdronaReport& report)
{
    RequirePrinter();
    const TReportDocument document = report.Run();
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterDefaults(printer, report.JobTitle());
    SetUpPageLayout(printer, document.Format);

    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(document.Title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { PaintDocuments(*target, {&document}); });
    preview.exec();
}

void PrintReport(TValdronaReport& report)
{
    RequirePrinter();
    const TReportDocument document = report.Run();
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterDefaults(printer, report.JobTitle());
    printer.setCopyCount(report.Copies());
    if (Sink())
        Sink()(printer, document);
    else
        PaintOnto(printer, document);
}

void SetPrintSink(TPrintSink sink)
{
    Sink() = std::move(sink);
}
