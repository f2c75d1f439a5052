#pragma once

#include "ValdronaReportUnit.h"

#include <QStringList>
#include <memory>
#include <optional>

// The three reports of one invoice that the print-voucher dialog and the
// command line offer, in the order they print.
enum class TVoucherReportKind { Summarised, Detailed, Reconciliation };

std::unique_ptr<TValdronaReport> CreateVoucherReport(TVoucherReportKind kind, int invoiceId);
// The command line's names: "sumver", "detver", "avsver".
std::optional<TVoucherReportKind> VoucherReportKindByName(const QString& name);
QStringList VoucherReportNames();
