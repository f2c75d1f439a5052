/*
 * Lists the company's cards for the TListPage base, one row per card showing its name, masked
 * number, holder and kind. Each card is edited in a new TEditCardForm. Rows own their TCard
 * objects through TObjectItem, and RowName gives the text that the delete question uses.
 */
#include "CardsPageUnit.h"

#include "Card_Class.h"
#include "EditCardFormUnit.h"
#include "PersonsPageUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"

#include <QHash>
#include <QTreeWidget>

TCardsPage::TCardsPage()
    : TListPage({"CardsPage", "CardsGroup", QStringLiteral("Card")},
                {QStringLiteral(" Kort "), QStringLiteral("Nytt kort"), QStringLiteral("Editera kort"),
                 QStringLiteral("Radera kort"),
                 QStringLiteral("Kortet kan inte raderas: det finns fakturor som är betalda med kortet."),
                 QStringLiteral("Är du säker på att du vill radera kortet '%1'?")},
                {QStringLiteral("Kort"), QStringLiteral("Nummer"), QStringLiteral("Innehavare"), QStringLiteral("Typ")},
                {RestOfWidth, 70, 100, 55})
{
}

void TCardsPage::FillList(QTreeWidget* list)
{
    // Holder names are looked up once into a hash. A card whose person is missing from the hash
    // gets an empty holder column, since value() returns an empty string.
    QHash<int, QString> holders;
    for (const TPersonName& person : PersonNames())
        holders.insert(person.Id, person.Name);
    TValdrona_ADOQuery query;
    // Sorted by name, then by key, so cards with the same name keep a steady order.
    query.OpenSQL(QStringLiteral("SELECT * FROM %1Cards ORDER BY CardName, Card_ID").arg(TablePrefix));
    for (; !query.Eof(); query.Next()) {
        auto card = std::make_unique<TCard>();
        card->LoadFromQuery(query);
        const QStringList texts = {card->CardName, MaskedCardNumber(card->CardNumber), holders.value(card->fkPersonID),
                                   card->IsPrivate() ? QStringLiteral("Privat") : QStringLiteral("Företag")};
        new TObjectItem<TCard>(list, std::move(card), texts);
    }
}

TValdrona* TCardsPage::ObjectOfRow(const QTreeWidgetItem* item) const
{
    return ObjectOfItem<TCard>(item);
}

std::unique_ptr<TValdrona> TCardsPage::NewObject()
{
    return std::make_unique<TCard>();
}

bool TCardsPage::Edit(TValdrona& object)
{
    // A new dialog for each edit, parented to the page's window, unlike the shared account editor.
    TEditCardForm editor(window());
    return editor.Execute(static_cast<TCard&>(object));
}

QString TCardsPage::RowName(TValdrona& object) const
{
    // The question names the card as the list shows it, never by a whole number.
    const auto& card = static_cast<const TCard&>(object);
    return card.CardName + u' ' + MaskedCardNumber(card.CardNumber);
}
