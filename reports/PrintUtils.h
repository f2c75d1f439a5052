#pragma once

#include "ErrorUnit.h"

#include <QString>
#include <functional>

class QPrinter;

// Raised by printing on paper when the system knows no printer; previews and
// PDF files need none.
class ENoPrinterInstalled : public EError {
public:
    ENoPrinterInstalled() : EError(QStringLiteral("No printer Installed!")) {}
};

// What callers show the user for ENoPrinterInstalled.
inline const QString NoPrinterMessage = QStringLiteral("Du har ingen skrivare installerad!");

// True when the system's printer list holds at least one printer.
bool PrinterInstalled();
// Tests decide whether a printer exists; an empty function restores the system's list.
void SetPrinterInstalledCheck(std::function<bool()> check);

// The printer the user chose under the print settings, for the whole run.
QPrinter& ProcessPrinter();
// Gives the report's printer the chosen printer and copies, and names the job
// on both printers. The paper stays the reports' own: A4 portrait.
void ApplyPrinterDefaults(QPrinter& reportPrinter, const QString& jobTitle);
