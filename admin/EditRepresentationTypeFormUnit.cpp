/*
 * A modal editor for one TRepresentationType: its name, short name, VAT code, deductible amount,
 * optional VAT base and flat VAT per person, and two accounts. The constructor builds the fields
 * and the grid, then wires the signals: the name enables "Spara", each account field is checked
 * when left, and an emptied maximum amount is refilled with zero. Execute calls Prepare, which
 * remembers the type and copies its values into the fields, then runs exec and forgets the type.
 * The VAT combo is filled in showEvent and not in Prepare. SaveButtonClick checks the three
 * amounts and then writes every field into the type before accepting.
 */
#include "EditRepresentationTypeFormUnit.h"

#include "AccountFieldsUnit.h"
#include "ApplicationUnit.h"
#include "EntryFieldsUnit.h"
#include "HelpUnit.h"
#include "PromptUnit.h"
#include "RepresentationType_Class.h"
#include "ValueConversionUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int NameLength = 50;
constexpr int ShortNameLength = 10;
constexpr int AccountNumberLength = 9;
constexpr int FieldWidth = 70;   // of the account numbers and the amounts per person
constexpr int EditRepresentationHelpContext = 211;

// An account without a positive Id shows an empty field instead of a number.
QString AccountNumberText(TChartOfAccount& account)
{
    return account.GetId() > 0 ? QString::number(account.AccountNumber) : QString();
}

// No value shows as an empty field, which the hints beside the fields explain as the default.
QString OptionalAmountText(const std::optional<double>& amount)
{
    return amount ? FormatAmountText(*amount) : QString();
}

// A blank field gives no value; any other text goes to TextToFloat, so non-numeric text has to be
// refused by CheckAmountEdit before this is called.
std::optional<double> OptionalAmountOf(const TEntryField* edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<double>(TextToFloat(text));
}

} // namespace

TEditRepresentationTypeForm::TEditRepresentationTypeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditRepresentationTypeForm"));
    setWindowTitle(QStringLiteral("Editera representation"));
    setFont(ProgramFont());
    SetHelpContext(*this, EditRepresentationHelpContext);
    // A maxLength of 0 leaves the field uncapped, which the amount fields use.
    const auto field = [this](const char* name, TKeyFilter filter, int maxLength) {
        auto* edit = new TEntryField(this, filter);
        edit->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        return edit;
    };
    // Amounts per person: as the deductible amount was, masked when left.
    const auto amountField = [&field](const char* name) {
        // The Amount exit mask formats what was typed when the field is left.
        TEntryField* edit = field(name, TKeyFilter::AmountKeys, 0);
        edit->SetExitMask(TExitMask::Amount);
        edit->setFixedWidth(FieldWidth);
        return edit;
    };
    // What an amount per person means, beside its field.
    const auto hint = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setEnabled(false);
        return label;
    };
    // A sunken, framed label that shows the name of the account numbered in the field beside it.
    const auto accountLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setMinimumWidth(230);
        return label;
    };

    Representation_NameEdit = field("Representation_NameEdit", TKeyFilter::AnyKey, NameLength);
    Representation_ShortNameEdit = field("Representation_ShortNameEdit", TKeyFilter::AnyKey, ShortNameLength);
    Representation_MaxAmountEdit = amountField("Representation_MaxAmountEdit");
    Representation_VatBaseEdit = amountField("Representation_VatBaseEdit");
    Representation_FlatVatEdit = amountField("Representation_FlatVatEdit");
    Representation_Account1Edit = field("Representation_Account1Edit", TKeyFilter::DigitKeys, AccountNumberLength);
    Repr_AccountLabel1 = accountLabel("Repr_AccountLabel1");
    Representation_Account2Edit = field("Representation_Account2Edit", TKeyFilter::DigitKeys, AccountNumberLength);
    Repr_AccountLabel2 = accountLabel("Repr_AccountLabel2");
    SaveButton = new QPushButton(QStringLiteral("Spara"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    Repr_CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    Repr_CancelButton->setObjectName(QStringLiteral("Repr_CancelButton"));
    Representation_VatCombo = new QComboBox(this);
    Representation_VatCombo->setObjectName(QStringLiteral("Representation_VatCombo"));

    auto* fields = new QGridLayout;
    // With a widget beside it, the control takes column 1 and the other widget column 2; without
    // one, the control spans columns 1 and 2, aligned left.
    const auto row = [this, fields](int line, const QString& caption, QWidget* control, QWidget* beside = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        fields->addWidget(label, line, 0);
        fields->addWidget(control, line, 1, 1, beside ? 1 : 2, beside ? Qt::Alignment() : Qt::AlignLeft);
        if (beside)
            fields->addWidget(beside, line, 2);
    };
    row(0, QStringLiteral("Benämning"), Representation_NameEdit);
    Representation_NameEdit->setMinimumWidth(220);
    row(1, QStringLiteral("Förkortning"), Representation_ShortNameEdit);
    row(2, QStringLiteral("Momssats"), Representation_VatCombo);
    row(3, QStringLiteral("Maxbelopp"), Representation_MaxAmountEdit,
        hint(QStringLiteral("avdragsgillt per person, exkl. moms")));
    row(4, QStringLiteral("Momsunderlag"), Representation_VatBaseEdit,
        hint(QStringLiteral("per person, exkl. moms; tomt = Maxbelopp")));
    row(5, QStringLiteral("Schablonmoms"), Representation_FlatVatEdit,
        hint(QStringLiteral("per person, i stället för moms på underlaget")));
    row(6, QStringLiteral("Konto för avdragsgillt"), Representation_Account1Edit, Repr_AccountLabel1);
    row(7, QStringLiteral("Konto för ej avdragsgillt"), Representation_Account2Edit, Repr_AccountLabel2);
    for (TEntryField* number : {Representation_Account1Edit, Representation_Account2Edit})
        number->setFixedWidth(FieldWidth);
    // Column 2 takes any extra width, so the hints and account names stretch and the fields do
    // not.
    fields->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(Repr_CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // The dialog is at least 320 by 208 and larger if the layout needs more; once fixed, it cannot
    // be resized.
    setFixedSize(QSize(320, 208).expandedTo(sizeHint()));

    setTabOrder(Representation_NameEdit, Representation_ShortNameEdit);
    setTabOrder(Representation_ShortNameEdit, Representation_MaxAmountEdit);
    setTabOrder(Representation_MaxAmountEdit, Representation_VatBaseEdit);
    setTabOrder(Representation_VatBaseEdit, Representation_FlatVatEdit);
    setTabOrder(Representation_FlatVatEdit, Representation_Account1Edit);
    setTabOrder(Representation_Account1Edit, Representation_Account2Edit);
    setTabOrder(Representation_Account2Edit, SaveButton);
    setTabOrder(SaveButton, Repr_CancelButton);
    // The VAT combo comes last in the tab order, after "Avbryt", although it stands on row 2.
    setTabOrder(Repr_CancelButton, Representation_VatCombo);

    // "Spara" is off while the name is empty; a name of only spaces still counts as filled.
    connect(Representation_NameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { SaveButton->setEnabled(!text.isEmpty()); });
    // Both account fields get the same handler, each bound to its own label.
    for (auto [edit, label] : {std::pair{Representation_Account1Edit, Repr_AccountLabel1},
                               std::pair{Representation_Account2Edit, Repr_AccountLabel2}}) {
        connect(edit, &TEntryField::Exited, this,
                [this, edit, label] { RunGuarded([this, edit, label] { AccountEditExit(edit, label); }); });
    }
    // An emptied amount reads as nothing deductible.
    connect(Representation_MaxAmountEdit, &TEntryField::Exited, this, [this] {
        // An emptied maximum amount is shown as a formatted zero; SaveButtonClick also stores 0
        // for an empty field.
        if (Representation_MaxAmountEdit->text().trimmed().isEmpty())
            Representation_MaxAmountEdit->setText(FormatAmountText(0));
    });
    // Saving runs guarded, like the account checks.
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveButtonClick(); }); });
    connect(Repr_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditRepresentationTypeForm::Prepare(TRepresentationType& type)
{
    m_type = &type;
    Representation_NameEdit->setText(type.RepresentationTypeName);
    // Set here as well as through textChanged, because the form is reused and setting the same
    // name text again may not signal a change.
    SaveButton->setEnabled(!type.RepresentationTypeName.isEmpty());
    Representation_ShortNameEdit->setText(type.RepresentationTypeShortName);
    Representation_MaxAmountEdit->setText(FormatAmountText(type.DeductionAmount));
    Representation_VatBaseEdit->setText(OptionalAmountText(type.VatBasePerPerson));
    Representation_FlatVatEdit->setText(OptionalAmountText(type.FlatVatPerPerson));
    // The account number and its name come from the same account: the deductible one on row 6, the
    // other on row 7.
    Representation_Account1Edit->setText(AccountNumberText(type.DeductionAccount()));
    Repr_AccountLabel1->setText(type.DeductionAccount().AccountName);
    Representation_Account2Edit->setText(AccountNumberText(type.NonDeductionAccount()));
    Repr_AccountLabel2->setText(type.NonDeductionAccount().AccountName);
}

bool TEditRepresentationTypeForm::Execute(TRepresentationType& type)
{
    Prepare(type);
    const bool saved = exec() == QDialog::Accepted;
    m_type = nullptr;
    return saved;
}

void TEditRepresentationTypeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program makes, while a type is prepared, refill the combo; a show from
    // the window system keeps the user's choice.
    if (event->spontaneous() || !m_type)
        return;
    // The combo works in positions, so the type's VAT Id is turned into a position here, and
    // SaveButtonClick turns the chosen position back with VatIdOfPosition.
    RunGuarded([this] { FillVatComboBox(Representation_VatCombo, VatPositionOfId(m_type->fkVatID)); });
    Representation_NameEdit->setFocus();
}

// A number not found by CheckAccountEdit is warned about, emptied and focused again; this editor
// offers no account chooser.
void TEditRepresentationTypeForm::AccountEditExit(TEntryField* edit, QLabel* label)
{
    if (CheckAccountEdit(edit, label))
        return;
    ShowWarning(AccountNotInChartMessage(edit->text()));
    edit->clear();
    edit->setFocus();
}

// Accepts an empty field or text that IsFloatText takes as a number; anything else, such as "abc",
// warns with the given message, focuses the field and returns false.
bool TEditRepresentationTypeForm::CheckAmountEdit(TEntryField* edit, const QString& message)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty() || IsFloatText(text))
        return true;
    ShowWarning(message);
    edit->setFocus();
    return false;
}

void TEditRepresentationTypeForm::SaveButtonClick()
{
    if (!m_type)
        return;
    // The checks stop at the first bad field, so the user sees one warning and the type is left
    // untouched.
    if (!CheckAmountEdit(Representation_MaxAmountEdit, QStringLiteral("Maxbelopp måste vara ett belopp, till exempel 300,00."))
        || !CheckAmountEdit(Representation_VatBaseEdit,
                            QStringLiteral("Momsunderlag måste vara ett belopp, till exempel 300,00, eller tomt."))
        || !CheckAmountEdit(Representation_FlatVatEdit,
                            QStringLiteral("Schablonmoms måste vara ett belopp, till exempel 46,00, eller tomt.")))
        return;
    // The names are stored as typed, without trimming, unlike the amounts and account numbers.
    m_type->RepresentationTypeName = Representation_NameEdit->text();
    m_type->RepresentationTypeShortName = Representation_ShortNameEdit->text();
    // An empty maximum amount is stored as 0, while empty VAT base and flat VAT stay without a
    // value.
    m_type->DeductionAmount = OptionalAmountOf(Representation_MaxAmountEdit).value_or(0);
    m_type->VatBasePerPerson = OptionalAmountOf(Representation_VatBaseEdit);
    m_type->FlatVatPerPerson = OptionalAmountOf(Representation_FlatVatEdit);
    // Turns the chosen combo position back into a VAT Id.
    m_type->fkVatID = VatIdOfPosition(Representation_VatCombo->currentIndex());
    m_type->SetDeductionAccountNumber(Representation_Account1Edit->text().trimmed());
    m_type->SetNonDeductionAccountNumber(Representation_Account2Edit->text().trimmed());
    // Ends exec with Accepted, so Execute returns true and the caller saves the type.
    accept();
}
