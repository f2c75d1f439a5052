#pragma once

#include "ReportPageUnit.h"

#include <vector>

// Writes the documents' pages into one PDF file with real, extractable text.
// The file appears only when it is complete: it is written beside the target
// under a temporary name and renamed at the end, so that a failure leaves
// neither a half-written PDF nor a changed old one. The title and the company
// name go into the file's metadata. Raises EError with a message for the user.
void WriteReportPdf(const QString& fileName, const std::vector<const TReportDocument*>& documents,
                    const QString& title, const QString& companyName);

// The metadata packet of the file (XMP), with the title and the company as author.
QByteArray PdfMetadata(const QString& title, const QString& companyName);
