#pragma once

#include "Card_Class.h"
#include "ListPageUnit.h"

// "Kort": the company's cards with their holders, edited in "Kort".
class TCardsPage : public TListPage {
    Q_OBJECT
public:
    TCardsPage();

protected:
    void FillList(QTreeWidget* list) override;
    TValdrona* ObjectOfRow(const QTreeWidgetItem* item) const override;
    std::unique_ptr<TValdrona> NewObject() override;
    bool Edit(TValdrona& object) override;
    QString RowName(TValdrona& object) const override;
};
