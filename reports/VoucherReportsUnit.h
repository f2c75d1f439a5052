#pragma once

#include "ValdronaReportUnit.h"

#include "ValueConversionUnit.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The reports of one invoice that the print-voucher dialog and the command
// line offer, in the order they print.
enum class TVoucherReportKind { Summarised, Detailed, Reconciliation, History };

std::unique_ptr<TValdronaReport> CreateVoucherReport(TVoucherReportKind kind, int invoiceId);
// The command line's names: "sumver", "detver", "avsver", "historik".
std::optional<TVoucherReportKind> VoucherReportKindByName(const QString& name);
QStringList VoucherReportNames();

// Runs the chosen reports of each invoice, in the order of the kinds, and writes
// all their pages into one PDF with the title and the company name (WriteReportPdf).
void WriteVoucherReportsPdf(const QString& fileName, const std::vector<int>& invoiceIds,
                            const std::vector<TVoucherReportKind>& kinds, const QString& title);

// The keys of every invoice whose date of posting lies in the period, exported
// or not, in order of posting; no date leaves that end of the period open.
std::vector<int> InvoicesOfPeriod(TDateTime fromDateOfPosting, TDateTime toDateOfPosting);
