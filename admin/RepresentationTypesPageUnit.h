/*
 * Declares the list page for representation types: the four pure hooks are overridden, and Store
 * stays the base page's.
 */
#pragma once

#include "ListPageUnit.h"

// "Representation": the representation types, edited in "Editera representation".
class TRepresentationTypesPage : public TListPage {
    Q_OBJECT
public:
    TRepresentationTypesPage();

protected:
    void FillList(QTreeWidget* list) override;
    TValdrona* ObjectOfRow(const QTreeWidgetItem* item) const override;
    std::unique_ptr<TValdrona> NewObject() override;
    bool Edit(TValdrona& object) override;
};
