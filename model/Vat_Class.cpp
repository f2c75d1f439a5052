/*
 * Stores the rate of a VAT code, reads it rounded to eight decimals and shows it as text. Deletion
 * is refused while a chart-of-accounts row or a representation type refers to the code.
 */
#include "Vat_Class.h"

#include "ValueConversionUnit.h"

namespace {
constexpr int RateDecimals = 8;
}

TVat::TVat(QObject* owner) : TValdrona(QStringLiteral("Vat"), QStringLiteral("Vat_ID"), owner) {}

bool TVat::CanDelete()
{
    TValdrona_ADOQuery& query = Query();
    query.CloseAndClear();
    // Both tables are added as conditions before the single AnyRowExists check.
    query.AddCondition(TablePrefix + QStringLiteral("ChartOfAccounts"), QStringLiteral("fkVatID"), Id);
    query.AddCondition(TablePrefix + QStringLiteral("RepresentationTypes"), QStringLiteral("fkVatID"), Id);
    const bool used = query.AnyRowExists();
    query.CloseAndClear();
    return !used;
}

void TVat::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    // The rate is rounded to RateDecimals places as it is read.
    VAT = query.FieldAsRoundedFloat(QStringLiteral("VAT"), RateDecimals);
}

void TVat::AddFieldValues()
{
    Query().AddValue(PrefixedTableName(), QStringLiteral("VAT"), VAT);
}

QString TVat::GetDisplayText()
{
    return FloatToText(VAT);
}
