#include "VoucherReportsUnit.h"

#include "AvsVerPrintFormUnit.h"
#include "DetVerFormUnit.h"
#include "SumVerPrintFormUnit.h"

std::unique_ptr<TValdronaReport> CreateVoucherReport(TVoucherReportKind kind, int invoiceId)
{
    switch (kind) {
    case TVoucherReportKind::Summarised:
        return std::make_unique<TSumVerPrintForm>(invoiceId);
    case TVoucherReportKind::Detailed:
        return std::make_unique<TDetVerForm>(invoiceId);
    case TVoucherReportKind::Reconciliation:
        return std::make_unique<TAvsVerPrintForm>(invoiceId);
    }
    return nullptr;
}

QStringList VoucherReportNames()
{
    return {QStringLiteral("sumver"), QStringLiteral("detver"), QStringLiteral("avsver")};
}

std::optional<TVoucherReportKind> VoucherReportKindByName(const QString& name)
{
    const qsizetype index = VoucherReportNames().indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return static_cast<TVoucherReportKind>(index);
}
