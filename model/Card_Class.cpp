/*
 * Card helpers and the TCard entity over the Cards table. LastFourDigits strips everything but
 * digits and keeps the tail, and MaskedCardNumber prefixes that tail with dots. TCard maps its
 * four columns, refuses deletion while any invoice names the card, and shows its name, number and
 * a private marker.
 */
#include "Card_Class.h"

QString LastFourDigits(const QString& number)
{
    QString digits;
    // isDigit accepts any Unicode decimal digit; spaces and dashes are skipped.
    for (const QChar c : number) {
        if (c.isDigit())
            digits.append(c);
    }
    // For example, "1234-5678 9012 3456" gives "3456", and "12" gives "12".
    return digits.right(4);
}

QString MaskedCardNumber(const QString& number)
{
    const QString lastFour = LastFourDigits(number);
    // A number with no digits gives an empty string rather than bare dots.
    return lastFour.isEmpty() ? QString() : QStringLiteral("•••• ") + lastFour;
}

TCard::TCard(QObject* owner) : TValdrona(QStringLiteral("Cards"), QStringLiteral("Card_ID"), owner) {}

bool TCard::CanDelete()
{
    TValdrona_ADOQuery& query = Query();
    // The shared query may hold conditions from earlier use, so it is cleared both before and
    // after the existence check.
    query.CloseAndClear();
    query.AddCondition(TablePrefix + QStringLiteral("Invoices"), QStringLiteral("fkCardID"), Id);
    // Any invoice row with this card's key blocks deletion.
    const bool used = query.AnyRowExists();
    query.CloseAndClear();
    return !used;
}

void TCard::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    CardName = query.FieldAsText(QStringLiteral("CardName"));
    CardNumber = query.FieldAsText(QStringLiteral("CardNumber"));
    fkPersonID = query.FieldAsInteger(QStringLiteral("fkPersonID"));
    fkCardTypeID = query.FieldAsInteger(QStringLiteral("fkCardTypeID"));
}

void TCard::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("CardName"), CardName);
    query.AddValue(table, QStringLiteral("CardNumber"), CardNumber);
    query.AddValue(table, QStringLiteral("fkPersonID"), fkPersonID);
    query.AddValue(table, QStringLiteral("fkCardTypeID"), fkCardTypeID);
}

QString TCard::GetDisplayText()
{
    // For example, name "Firma", number "1234" and type 2 give "Firma 1234 [PRIVAT]".
    return CardName + u' ' + CardNumber + (IsPrivate() ? QStringLiteral(" [PRIVAT]") : QString());
}
