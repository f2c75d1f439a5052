#pragma once

// Screen helpers that several screens share: filling combo boxes and account
// lists, and picking an account from the chart.
//
// Other screens build on this header: keep its declarations stable. New helpers
// may be added; existing signatures and meanings do not change.

#include <QList>
#include <QString>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TChartOfAccount;
class TValdrona_ADOQuery;

// Told when the account picker is asked for while the chart holds no account.
inline const QString EmptyChartMessage =
    QStringLiteral("Det finns inga konton registrerade. Registrera en kontoplan i inställningar.");

// ---- Rules without widgets -------------------------------------------------

// The position FillComboBox selects when the items carry keys: the item whose
// key equals the value (the last such one), or the first item when none does.
int KeyedComboPosition(int value, const QList<int>& itemKeys);
// The position a combo box filled from a list selects for a given position:
// a negative one selects the first item; one beyond the last item selects none (-1).
int PlainComboPosition(int position, int itemCount);

// The account picker, through the prompt seam (Prompt().PickAccount()). With an
// empty chart: a beep and EmptyChartMessage, and no picker. Returns the chosen
// account's key (returnKey) or its account number; 0 when nothing was chosen.
int SelectAccount(bool returnKey);

// ---- Widgets ---------------------------------------------------------------

// Makes the combo a drop-down list and fills it with textColumn from the query's
// current row to the end. With a key column each item carries its row's key
// (Qt::UserRole) and the item with the value as key is selected (else the first);
// without one, the value is the position to select.
void FillComboBox(QComboBox* combo, int value, TValdrona_ADOQuery& query, const QString& textColumn,
                  const QString& keyColumn = QString());

// Empties the list and adds one item per row of the query over ChartOfAccounts:
// account number, name and VAT rate. Each item owns its loaded account.
void FillAccountListView(QTreeWidget* list, TValdrona_ADOQuery& query);
// The account an item of FillAccountListView holds; nullptr for any other item.
TChartOfAccount* AccountOfItem(const QTreeWidgetItem* item);
