#pragma once

#include <functional>

class QPrinter;
class TValdronaReport;
struct TReportDocument;

// The on-screen and paper paths of a report. Both read the report's data first
// (Run), on the calling thread, and show the pages of that one layout.

// Shows the pages in the preview window, from which they may be printed; returns
// when the user closes it. The report's copies are not used. Without a printer
// the pages are drawn on a PDF printer, and printing from the preview tells the
// user "Du har ingen skrivare installerad!".
void PreviewReport(TValdronaReport& report);
// Prints the report's copies on the chosen printer, without preview; raises
// ENoPrinterInstalled when no printer exists.
void PrintReport(TValdronaReport& report);

// Where printed pages go; tests replace it to see the job instead of printing
// it. An empty function restores painting onto the printer.
using TPrintSink = std::function<void(QPrinter& printer, const TReportDocument& document)>;
void SetPrintSink(TPrintSink sink);
