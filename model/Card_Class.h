#pragma once

#include "Valdrona_Class.h"

constexpr int PrivateCardType = 2;

// A card number as the screens show it: only its last four digits, after four
// dots ("•••• 4321"); empty for a number without digits. The company keeps no
// more of a card number than that, but older companies may hold whole numbers.
QString MaskedCardNumber(const QString& number);
// The last four digits of a card number, or all of them when it has fewer.
QString LastFourDigits(const QString& number);

// A company credit card issued to a person; type 2 is a private card.
class TCard : public TValdrona {
    Q_OBJECT
public:
    explicit TCard(QObject* owner = nullptr);

    QString CardName;
    QString CardNumber;
    int fkPersonID = 0;
    int fkCardTypeID = 0;

    bool IsPrivate() const { return fkCardTypeID == PrivateCardType; }

    bool CanDelete() override;
    void LoadFromQuery(TValdrona_ADOQuery& query) override;
    void AddFieldValues() override;
    // Name and number, with " [PRIVAT]" for a private card.
    QString GetDisplayText() override;
};
