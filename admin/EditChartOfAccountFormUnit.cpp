/*
 * Checks typed account numbers, and edits one chart account in a dialog that is built once and
 * reused. Execute calls Prepare to fill the fields from the account and then runs the dialog.
 * showEvent fills the VAT combo each time the dialog opens, and SaveButtonClick checks the number
 * with AccountNumberProblem before writing the fields back into the account. The account pointer
 * is set only while Execute runs, and the handlers that use it do nothing while it is null.
 */
#include "EditChartOfAccountFormUnit.h"

#include "AccountFieldsUnit.h"
#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "EntryFieldsUnit.h"
#include "HelpUnit.h"
#include "PromptUnit.h"
#include "ValueConversionUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Also the number field's maximum length; nine digits always fit in an int, since 999999999 is
// below 2147483647.
constexpr int AccountNumberLength = 9;
constexpr int AccountNameLength = 100;
constexpr int EditAccountHelpContext = 210;
}

QString AccountNumberProblem(const QString& text, int accountId)
{
    const QString number = text.trimmed();
    // Empty text fails the same way as text with a non-digit, since the digits alone must equal
    // the whole text.
    if (number.isEmpty() || DigitsOnly(number) != number)
        return QStringLiteral("Kontonumret får bara innehålla siffror.");
    if (number.size() > AccountNumberLength)
        return QStringLiteral("Kontonumret får ha högst %1 siffror.").arg(AccountNumberLength);
    // Every lookup by number takes the first account it finds, so a second
    // account with the same number would take over the first one's postings.
    TChartOfAccount other;
    // The lookup uses the number as toInt reads it, without leading zeros: typing 0123 looks up
    // 123.
    const int otherId = other.FindByAccountNumber(QString::number(number.toInt()));
    // Finding the edited account itself is no conflict, so a stored account passes with its number
    // unchanged; a new account has key 0, so any match is a conflict.
    if (otherId > 0 && otherId != accountId)
        return QStringLiteral("Kontonummer %1 finns redan i kontoplanen (%2).").arg(other.GetDisplayText(), other.AccountName);
    return QString();
}

TEditChartOfAccountForm::TEditChartOfAccountForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditChartOfAccountForm"));
    setWindowTitle(QStringLiteral("Editera konto"));
    setFont(ProgramFont());
    SetHelpContext(*this, EditAccountHelpContext);
    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };

    SaveButton = new QPushButton(QStringLiteral("Spara"), this);
    named(SaveButton, "SaveButton");
    Button2 = new QPushButton(QStringLiteral("&Avbryt"), this);
    named(Button2, "Button2");
    AccountNumberEdit = new TEntryField(this, TKeyFilter::DigitKeys);
    named(AccountNumberEdit, "AccountNumberEdit");
    AccountNumberEdit->setMaxLength(AccountNumberLength);
    AccountNameEdit = new TEntryField(this);
    named(AccountNameEdit, "AccountNameEdit");
    AccountNameEdit->setMaxLength(AccountNameLength);
    AccountNameEdit->setMinimumWidth(220);
    COA_VatCombo = new QComboBox(this);
    named(COA_VatCombo, "COA_VatCombo");
    CustomAccountCodeCheckBox = new QCheckBox(QStringLiteral("Egen kontering"), this);
    named(CustomAccountCodeCheckBox, "CustomAccountCodeCheckBox");
    SortOrderEdit = new TEntryField(this);
    named(SortOrderEdit, "SortOrderEdit");
    SortOrderEdit->setMaxLength(AccountNameLength);
    // Reached with the mouse only: the name fills it in.
    SortOrderEdit->setFocusPolicy(Qt::ClickFocus);

    const auto label = [this, &named](const QString& caption, QWidget* buddy, const char* name) {
        auto* text = new QLabel(caption, this);
        named(text, name);
        text->setBuddy(buddy);
        return text;
    };
    AccountNumberLabel = label(QStringLiteral("Kontonummer"), AccountNumberEdit, "AccountNumberLabel");
    AccountNameLabel = label(QStringLiteral("Kontonamn"), AccountNameEdit, "AccountNameLabel");
    VatLabel = label(QStringLiteral("Momssats"), COA_VatCombo, "VatLabel");
    SortOrderLabel = label(QStringLiteral("Sortering"), SortOrderEdit, "SortOrderLabel");

    auto* fields = new QGridLayout;
    fields->addWidget(AccountNumberLabel, 0, 0);
    fields->addWidget(AccountNumberEdit, 0, 1);
    fields->addWidget(AccountNameLabel, 1, 0);
    fields->addWidget(AccountNameEdit, 1, 1);
    fields->addWidget(VatLabel, 2, 0);
    fields->addWidget(COA_VatCombo, 2, 1, Qt::AlignLeft);
    fields->addWidget(CustomAccountCodeCheckBox, 3, 1);
    fields->addWidget(SortOrderLabel, 4, 0);
    fields->addWidget(SortOrderEdit, 4, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // At least 223 by 181, larger if the layout needs it; a fixed size keeps the dialog from being
    // resized.
    setFixedSize(QSize(223, 181).expandedTo(sizeHint()));

    // SortOrderEdit comes last in the order, but its click-only focus keeps Tab from reaching it.
    setTabOrder(SaveButton, Button2);
    setTabOrder(Button2, AccountNumberEdit);
    setTabOrder(AccountNumberEdit, AccountNameEdit);
    setTabOrder(AccountNameEdit, COA_VatCombo);
    setTabOrder(COA_VatCombo, CustomAccountCodeCheckBox);
    setTabOrder(CustomAccountCodeCheckBox, SortOrderEdit);

    // An empty number disables "Spara"; the full check waits for SaveButtonClick.
    connect(AccountNumberEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { SaveButton->setEnabled(!text.isEmpty()); });
    connect(AccountNameEdit, &TEntryField::Exited, this, &TEditChartOfAccountForm::AccountNameEditExit);
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveButtonClick(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditChartOfAccountForm::Prepare(TChartOfAccount& account, bool ownCodingPreset)
{
    m_account = &account;
    // Number 0 means no number yet and shows as an empty field, which also leaves "Spara"
    // disabled.
    AccountNumberEdit->setText(account.AccountNumber == 0 ? QString() : QString::number(account.AccountNumber));
    // The button state follows the prepared text at once, as the textChanged handler would.
    SaveButton->setEnabled(!AccountNumberEdit->text().isEmpty());
    AccountNameEdit->setText(account.AccountName);
    SortOrderEdit->setText(account.SortOrder);
    // Key 0 marks a new account, which takes the view's preset; a stored account keeps its own
    // membership.
    CustomAccountCodeCheckBox->setChecked(account.GetId() == 0 ? ownCodingPreset : account.IsOwnAccount());
}

bool TEditChartOfAccountForm::Execute(TChartOfAccount& account, bool ownCodingPreset)
{
    Prepare(account, ownCodingPreset);
    const bool saved = exec() == QDialog::Accepted;
    // Cleared after the dialog closes, so later events do nothing to this account.
    m_account = nullptr;
    return saved;
}

void TEditChartOfAccountForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows caused by the application itself, such as exec, refill the combo, and only while
    // an account is being edited; a show from the window system changes nothing.
    if (event->spontaneous() || !m_account)
        return;
    RunGuarded([this] {
        // Filled on showing rather than in Prepare, so that the list matches the VAT table each
        // time. Example: fkVatID 3 asks for position 2, and 0 asks for -1.
        FillVatComboBox(COA_VatCombo, VatPositionOfId(m_account->fkVatID));
        // A stored account without a VAT code shows no rate: a rate shown would be
        // saved with it. A new account is offered the first rate.
        if (m_account->GetId() > 0 && m_account->fkVatID <= 0)
            COA_VatCombo->setCurrentIndex(-1);
    });
    // Focus goes to the number even though the tab order starts at "Spara".
    AccountNumberEdit->setFocus();
}

void TEditChartOfAccountForm::AccountNameEditExit()
{
    // Filled from the name only while empty, so a sort key typed by hand is kept.
    if (SortOrderEdit->text().isEmpty())
        SortOrderEdit->setText(AccountNameEdit->text());
}

void TEditChartOfAccountForm::SaveButtonClick()
{
    if (!m_account)
        return;
    // The account's own key goes along, so its unchanged number is not reported as taken.
    const QString problem = AccountNumberProblem(AccountNumberEdit->text(), m_account->GetId());
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        AccountNumberEdit->setFocus();
        AccountNumberEdit->selectAll();
        return;
    }
    // toInt drops leading zeros, matching the number checked above.
    m_account->AccountNumber = AccountNumberEdit->text().trimmed().toInt();
    m_account->AccountName = AccountNameEdit->text().trimmed();
    m_account->SortOrder = SortOrderEdit->text().trimmed();
    // No selection (index -1) stores 0, no VAT code, so a stored account without a rate keeps
    // none.
    m_account->fkVatID = VatIdOfPosition(COA_VatCombo->currentIndex());
    m_account->SetOwnAccount(CustomAccountCodeCheckBox->isChecked());
    accept();
}
