/*
 * Fits the representation types into the generic list page: the constructor hands it the object
 * names, Swedish texts and three columns, and the overrides read the rows, map a row back to its
 * object, create an empty type and run the editor. Store is not overridden, so the list page's own
 * Store writes each type.
 */
#include "RepresentationTypesPageUnit.h"

#include "AdminDialogsUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "RepresentationType_Class.h"
#include "ValueConversionUnit.h"

#include <QTreeWidget>

TRepresentationTypesPage::TRepresentationTypesPage()
    : TListPage({"TabSheet2", "GroupBox4", QStringLiteral("Repr")},
                {QStringLiteral(" Representationstyper "), QStringLiteral("Ny representation"),
                 QStringLiteral("Editera representation"), QStringLiteral("Radera representation"),
                 QStringLiteral("Representationstypen används och kan inte raderas."),
                 QStringLiteral("Är du säker på att du vill radera representationstypen '%1'?")},
                {QStringLiteral("Namn"), QStringLiteral("Moms"), QStringLiteral("Maxbelopp")}, {RestOfWidth, 45, 75})
{
}

void TRepresentationTypesPage::FillList(QTreeWidget* list)
{
    TValdrona_ADOQuery query;
    // The rows come in the order the template sorts them.
    query.LoadTemplate(QStringLiteral("getRepresentationTypes.sql"));
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        auto type = std::make_unique<TRepresentationType>();
        type->LoadFromQuery(query);
        const QStringList texts = {type->RepresentationTypeName, type->Vat().GetDisplayText(),
                                   FloatToText(type->DeductionAmount)};
        // The item takes ownership of the type; ObjectOfRow reads it back from the row.
        auto* item = new TObjectItem<TRepresentationType>(list, std::move(type), texts);
        // Column 2 is "Maxbelopp", right-aligned so the amounts line up.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}

TValdrona* TRepresentationTypesPage::ObjectOfRow(const QTreeWidgetItem* item) const
{
    return ObjectOfItem<TRepresentationType>(item);
}

std::unique_ptr<TValdrona> TRepresentationTypesPage::NewObject()
{
    return std::make_unique<TRepresentationType>();
}

bool TRepresentationTypesPage::Edit(TValdrona& object)
{
    // The editor is a temporary that lives only while Execute runs; true means the type holds what
    // is to be stored.
    return EditRepresentationTypeForm().Execute(static_cast<TRepresentationType&>(object));
}
