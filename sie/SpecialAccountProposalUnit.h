#pragma once

#include <QMap>
#include <QString>
#include <vector>

// The special accounts of the settings that a chart numbered after the BAS plan
// names by itself. A chart import proposes them, so that a new company does not
// look up three account numbers that every Swedish chart holds in the same place.

struct TSpecialAccountProposal {
    QString Setting;       // ACCOUNTCODEDIFFACCOUNT, CREDITACCOUNT or INCOMINGVAT
    QString Caption;       // the setting's label on the settings screen
    int AccountNumber = 0;
    QString AccountName;
};

// For each special account, in the order of the settings screen, the account of
// the chart (account number to name) that BAS gives it: 3740 for öre rounding,
// 2640 for incoming VAT, and for the card liability the first account of 2890-2899
// whose name names a card, else 2890. A setting without such an account is left out.
std::vector<TSpecialAccountProposal> ProposeSpecialAccounts(const QMap<int, QString>& chart);
