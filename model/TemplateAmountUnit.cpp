/*
 * Opens the query's template and returns the amount in its first column, or 0 when nothing comes
 * back.
 */
#include "TemplateAmountUnit.h"

#include "QueryUnit.h"

double OpenTemplateAmount(TValdrona_ADOQuery& query)
{
    query.OpenTemplate();
    if (query.IsEmpty() || query.FieldCount() == 0)
        return 0;
    return query.FieldAsAmount(query.FieldName(0));
}
