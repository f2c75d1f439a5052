#include "ReportPreviewUnit.h"

#include "PrintUtils.h"
#include "PromptUnit.h"
#include "ReportPaintUnit.h"
#include "ValdronaReportUnit.h"

#include <QAction>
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

// The action of the preview's tool bar with that text, found by the text Qt
// gives it, so that it is found in any language.
QAction* PreviewAction(const QPrintPreviewDialog& preview, const char* qtText)
{
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", qtText);
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Without a printer the preview is drawn on a PDF printer, and Qt's print and
// page-setup dialogs would offer that as if it were paper: the user is told
// that there is no printer instead.
void TellNoPrinterOnPrinting(QPrintPreviewDialog& preview)
{
    for (const char* qtText : {"Print", "Page setup"}) {
        QAction* action = PreviewAction(preview, qtText);
        if (!action)
            continue;
        QObject::disconnect(action, &QAction::triggered, &preview, nullptr);
        QObject::connect(action, &QAction::triggered, &preview,
                         [] { Prompt().Message(TMessageKind::Error, NoPrinterMessage, TButtons::OK); });
    }
}

} // namespace

void PreviewReport(TValdronaReport& report)
{
    const TReportDocument document = report.Run();
    const bool printerInstalled = PrinterInstalled();
    QPrinter printer(QPrinter::HighResolution);
    if (!printerInstalled)
        printer.setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterDefaults(printer, report.JobTitle());
    SetUpPageLayout(printer, document.Format);

    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(document.Title);
    if (!printerInstalled)
        TellNoPrinterOnPrinting(preview);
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
