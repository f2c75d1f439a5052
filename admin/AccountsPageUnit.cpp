/*
 * Lists the chart's accounts in one of two views chosen by a combo: the own-coding accounts or the
 * whole chart. The TListPage base gets rows, objects and the editor through FillList, ObjectOfRow,
 * NewObject and Edit, and Selected turns the group buttons on when any row is chosen. Several
 * chosen accounts can get one VAT rate, or be moved into or out of own coding, in one step. After
 * each change or import the list is refilled and the affected accounts are chosen again, so the
 * next change can follow at once.
 */
#include "AccountsPageUnit.h"

#include "AccountFieldsUnit.h"
#include "AdminDialogsUnit.h"
#include "ApplicationUnit.h"
#include "ChartImportUnit.h"
#include "ChartOfAccount_Class.h"
#include "EditChartOfAccountFormUnit.h"
#include "NamedWidgetUnit.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "ValdronaGuiUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {
// Indexes into m_accountType, in the order its two items are added in the constructor;
// OwnCodingShown reads them, and Shown and ImportCOAClick set them.
constexpr int OwnCodingItem = 0;   // the account type combo: "Egen kontering", then "Kontoplan"
constexpr int ChartItem = 1;
} // namespace

TAccountsPage::TAccountsPage()
    : TListPage({"TabSheet3", "GroupBox5", QStringLiteral("COA")},
                {QStringLiteral(" Konton "), QStringLiteral("Nytt konto"), QStringLiteral("Editera konto"),
                 QStringLiteral("Radera konto"), QStringLiteral("Kontot används och kan inte raderas."),
                 QStringLiteral("Är du säker på att du vill radera kontot '%1'?")},
                {QStringLiteral("Konto"), QStringLiteral("Benämning"), QStringLiteral("Moms")}, {60, RestOfWidth, 45})
{
    // The type combo goes first in the tool row; choosing an item refills the list in that view.
    m_accountType = Named(new QComboBox(Group()), "AccountTypeComboBox");
    m_accountType->addItems({QStringLiteral("Egen kontering"), QStringLiteral("Kontoplan")});
    Tools()->insertWidget(0, m_accountType);
    // Setting up an imported chart means changing many accounts alike: Shift with
    // the arrows, Ctrl+A and Ctrl-clicks choose them.
    List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A long account name wraps within its column instead of losing its end.
    WrapLongTexts(List());
    m_import = Named(new QPushButton(QStringLiteral("Importera kontoplan..."), Group()), "ImportCOAButton");
    m_import->setToolTip(QStringLiteral("Lägger till kontona i en SIE-fil från bokföringsprogrammet"));
    GroupLayout()->addWidget(BuildSelectedAccountsBox());
    auto* importRow = new QHBoxLayout;
    importRow->addStretch();
    importRow->addWidget(m_import);
    GroupLayout()->addLayout(importRow);
    // From the chosen rows Tab goes on to what changes them, then to the import.
    const QList<QWidget*> tabOrder = {List(), m_selectedVat, m_setVat, m_setOwnCoding, m_clearOwnCoding, m_import};
    // Each pair links a widget to the next, so Tab runs through the list in this order.
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(m_import, &QPushButton::clicked, this, [this] { RunGuarded([this] { ImportCOAClick(); }); });
    // activated fires only when the user chooses an item, not on the setCurrentIndex calls in
    // Shown and ImportCOAClick, which call Fill themselves.
    connect(m_accountType, &QComboBox::activated, this, [this] {
        RunGuarded([this] {
            Fill();
            List()->setFocus();
        });
    });
}

QWidget* TAccountsPage::BuildSelectedAccountsBox()
{
    auto* box = Named(new QGroupBox(QStringLiteral(" Markerade konton "), Group()), "GroupBox7");
    m_selectedVat = Named(new QComboBox(box), "SelectedVatCombo");
    m_setVat = Named(new QPushButton(QStringLiteral("Sätt &momssats"), box), "SetVatButton");
    m_setOwnCoding = Named(new QPushButton(QStringLiteral("&Ja"), box), "SetOwnCodingButton");
    m_clearOwnCoding = Named(new QPushButton(QStringLiteral("&Nej"), box), "ClearOwnCodingButton");
    m_setOwnCoding->setToolTip(QStringLiteral("Gör de markerade kontona till konton för egen kontering"));
    m_clearOwnCoding->setToolTip(QStringLiteral("Flyttar de markerade kontona till den vanliga kontoplanen"));
    auto* vatLabel = new QLabel(QStringLiteral("Momssats"), box);
    vatLabel->setBuddy(m_selectedVat);

    auto* layout = new QGridLayout(box);
    layout->addWidget(vatLabel, 0, 0);
    layout->addWidget(m_selectedVat, 0, 1);
    layout->addWidget(m_setVat, 0, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Egen kontering"), box), 1, 0);
    layout->addWidget(m_setOwnCoding, 1, 2);
    layout->addWidget(m_clearOwnCoding, 1, 3);
    layout->setColumnStretch(4, 1);
    // The group buttons start disabled; Selected enables them once any row is chosen.
    for (QPushButton* button : {m_setVat, m_setOwnCoding, m_clearOwnCoding})
        button->setEnabled(false);

    connect(m_setVat, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetVatClick(); }); });
    connect(m_setOwnCoding, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetOwnCodingClick(true); }); });
    connect(m_clearOwnCoding, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetOwnCodingClick(false); }); });
    return box;
}

void TAccountsPage::Shown()
{
    // Reset before Fill, since FillList reads this combo to pick its query.
    m_accountType->setCurrentIndex(OwnCodingItem);
    // Refilled on each showing so that the rate list matches the VAT table; position 0 asks for
    // the first rate.
    FillVatComboBox(m_selectedVat, 0);
    Fill();
}

bool TAccountsPage::OwnCodingShown() const
{
    return m_accountType->currentIndex() == OwnCodingItem;
}

void TAccountsPage::FillList(QTreeWidget* list)
{
    TValdrona_ADOQuery query;
    // The own-coding view uses the query of accounts without an account-group relation; the chart
    // view uses getChartOfAccounts.sql.
    query.LoadTemplate(OwnCodingShown() ? QStringLiteral("getChartOfAccountsWithNoAccountGroupsRelation.sql")
                                        : QStringLiteral("getChartOfAccounts.sql"));
    query.OpenTemplate();
    FillAccountListView(list, query);
}

TValdrona* TAccountsPage::ObjectOfRow(const QTreeWidgetItem* item) const
{
    return AccountOfItem(item);
}

std::unique_ptr<TValdrona> TAccountsPage::NewObject()
{
    return std::make_unique<TChartOfAccount>();
}

bool TAccountsPage::Edit(TValdrona& object)
{
    // The page's objects come from NewObject and AccountOfItem, hence the cast. The current view
    // is the preset, so an account created while "Egen kontering" is shown starts as an own-coding
    // account.
    return EditChartOfAccountForm().Execute(static_cast<TChartOfAccount&>(object), OwnCodingShown());
}

void TAccountsPage::Selected()
{
    // Any chosen row at all enables all three group buttons.
    const bool anyChosen = !List()->selectedItems().isEmpty();
    for (QPushButton* button : {m_setVat, m_setOwnCoding, m_clearOwnCoding})
        button->setEnabled(anyChosen);
}

// Only marks rows as selected and never clears rows that are already selected; the callers run it
// right after Fill.
void TAccountsPage::SelectAccounts(const std::function<bool(const TChartOfAccount&)>& chosen)
{
    QTreeWidget* list = List();
    QTreeWidgetItem* first = nullptr;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // AccountOfItem's result is dereferenced unchecked, so every top-level row must carry an
        // account.
        if (!chosen(*AccountOfItem(item)))
            continue;
        if (!first) {
            first = item;
            // The first chosen row becomes the focused one, for Enter and the editor.
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
        item->setSelected(true);
    }
    // Scrolls to the first chosen row, which brings the start of the chosen block into view.
    if (first)
        list->scrollToItem(first);
}

QList<int> TAccountsPage::SelectedAccountIds() const
{
    QList<int> ids;
    // In list order, whatever order the rows were chosen in.
    for (int row = 0; row < List()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = List()->topLevelItem(row);
        if (item->isSelected())
            ids.append(AccountOfItem(item)->Id);
    }
    return ids;
}

void TAccountsPage::ChangeChosenAccounts(const std::function<void(const QList<int>&)>& change)
{
    const QList<int> ids = SelectedAccountIds();
    // With nothing chosen there is neither a change nor a refill.
    if (ids.isEmpty())
        return;
    // The ids are read before the change and the refill, because Fill rebuilds the rows and loses
    // their selection.
    change(ids);
    // The same rows stay chosen for the next change, as far as the list still
    // shows them ("Egen kontering" loses those moved to the chart).
    Fill();
    SelectAccounts([&ids](const TChartOfAccount& account) { return ids.contains(account.Id); });
    List()->setFocus();
}

void TAccountsPage::SetVatClick()
{
    // Example: with the third rate chosen (position 2) the accounts get key 3; with an empty combo
    // (position -1) they get 0, no VAT code.
    const int vatId = VatIdOfPosition(m_selectedVat->currentIndex());
    ChangeChosenAccounts([vatId](const QList<int>& ids) { SetVatOfAccounts(ids, vatId); });
}

void TAccountsPage::SetOwnCodingClick(bool ownAccount)
{
    // true makes the chosen accounts own-coding accounts; false moves them to the ordinary chart.
    ChangeChosenAccounts([ownAccount](const QList<int>& ids) { SetOwnCodingOfAccounts(ids, ownAccount); });
}

void TAccountsPage::ImportCOAClick()
{
    const QString fileName = Prompt().OpenFileName(QStringLiteral("Importera kontoplan"), QString(),
                                                   QStringLiteral("SIE-filer (*.se *.si *.sie *.SE *.SI *.SIE);;Alla filer (*)"));
    // An empty file name ends the import with no change to the list.
    if (fileName.isEmpty())
        return;
    // With no value the page stays as it is. Otherwise the list holds imported account numbers,
    // which are matched against AccountNumber below, not against keys.
    const std::optional<QList<int>> added = ImportChartOfAccounts(fileName, TImportAnswers::Ask);
    if (!added)
        return;
    // Imported accounts belong to the ordinary chart: show it, with them chosen
    // for the changes that setting them up takes.
    m_accountType->setCurrentIndex(ChartItem);
    Fill();
    SelectAccounts([&added](const TChartOfAccount& account) { return added->contains(account.AccountNumber); });
    List()->setFocus();
    // Emitted last, once the list shows the imported accounts.
    emit ChartImported();
}
