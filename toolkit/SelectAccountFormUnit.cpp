/*
 * Builds a modal picker over the whole chart of accounts and returns the key of the account the
 * user picks. Each show that the program asks for empties and reloads the list through
 * FillAccountListView, so every row owns a freshly loaded account. Execute runs the dialog and
 * reads the key from the focused row, not from the selection. Ok starts disabled, and the first
 * selection in the list enables it.
 */
#include "SelectAccountFormUnit.h"

#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "HelpUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "ValdronaGuiUtils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int SelectAccountHelpContext = 209;
}

TSelectAccountForm::TSelectAccountForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SelectAccountForm"));
    setWindowTitle(QStringLiteral("Välj konto"));
    setFont(ProgramFont());
    SetHelpContext(*this, SelectAccountHelpContext);

    COAListView = new QTreeWidget(this);
    COAListView->setObjectName(QStringLiteral("COAListView"));
    SetUpReportView(COAListView, {QStringLiteral("Konto"), QStringLiteral("Benämning"), QStringLiteral("Moms")},
                    {60, RestOfWidth, 40});
    CancelButton = new QPushButton(QStringLiteral("Stäng"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    OkButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addWidget(OkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(COAListView);
    layout->addLayout(buttons);
    // Wider than the classic 253 pixels, so that the account names are not cut off.
    setFixedSize(QSize(380, 400).expandedTo(sizeHint()));

    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click is also a click on the row, so FocusedItem already names that row when
    // Execute reads the key.
    connect(COAListView, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // "Ok" stays enabled once an account was selected, also for later uses of the
    // picker; "Ok" without a chosen account gives 0.
    connect(COAListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!COAListView->selectedItems().isEmpty())
            OkButton->setEnabled(true);
    });
}

int TSelectAccountForm::Execute()
{
    return exec() == QDialog::Accepted ? ChosenAccountId() : 0;
}

int TSelectAccountForm::ChosenAccountId() const
{
    // With no row clicked or reached by the arrow keys since the last fill, FocusedItem gives
    // nullptr and the key is 0.
    const TChartOfAccount* account = AccountOfItem(FocusedItem(COAListView));
    return account ? account->GetId() : 0;
}

void TSelectAccountForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // Only shows the program asks for, such as exec(), reload the chart, so a restore keeps the
    // user's place in the list.
    if (event->spontaneous())
        return;
    RunGuarded([this] { FillList(); });
}

void TSelectAccountForm::FillList()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getChartOfAccounts.sql"));
    query.OpenTemplate();
    FillAccountListView(COAListView, query);
    COAListView->setFocus();
}
