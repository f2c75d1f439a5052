/*
 * Printer helpers: a replaceable check for whether any printer is installed, one process-wide
 * QPrinter that holds the user's printer choice, and a function that copies that choice onto a
 * report's own printer.
 */
#include "PrintUtils.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A function-local static: SetPrinterInstalledCheck replaces it, and PrinterInstalled consults it.
std::function<bool()>& PrinterCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

bool PrinterInstalled()
{
    // When a check is set, it replaces the system's printer list completely.
    if (PrinterCheck())
        return PrinterCheck()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetPrinterInstalledCheck(std::function<bool()> check)
{
    PrinterCheck() = std::move(check);
}

QPrinter& ProcessPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void ApplyPrinterDefaults(QPrinter& reportPrinter, const QString& jobTitle)
{
    QPrinter& chosen = ProcessPrinter();
    // The printer name is copied only when the chosen printer prints natively; when its output is
    // a PDF file, the report printer keeps its own name.
    if (chosen.outputFormat() == QPrinter::NativeFormat)
        reportPrinter.setPrinterName(chosen.printerName());
    reportPrinter.setCopyCount(chosen.copyCount());
    // The job is named on both printers, so the chosen printer carries the title of the last
    // report.
    chosen.setDocName(jobTitle);
    reportPrinter.setDocName(jobTitle);
}
