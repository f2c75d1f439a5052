#pragma once

#include "ListPageUnit.h"

// A card number as the screens show it: only its last four digits, after four
// dots ("•••• 4321"); empty for a number without digits. The company keeps no
// more of a card number than that, but older companies may hold whole numbers.
QString MaskedCardNumber(const QString& number);
// The last four digits of a card number, or all of them when it has fewer.
QString LastFourDigits(const QString& number);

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
