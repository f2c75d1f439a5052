#pragma once

#include "ReportPageUnit.h"

#include <vector>

class QPagedPaintDevice;

// Sets the device to the paper of the pages, in portrait, with no margins of its
// own: the painting places the band itself, so that printer, preview and PDF
// show the same pages.
void SetUpPageLayout(QPagedPaintDevice& device, const TPageFormat& format);

// Paints the pages of the documents one after the other, each on a device page
// of its own. The device's page layout is SetUpPageLayout's.
void PaintDocuments(QPagedPaintDevice& device, const std::vector<const TReportDocument*>& documents);
