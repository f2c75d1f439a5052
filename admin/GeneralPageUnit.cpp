/*
 * The "Allmänna" settings page: check boxes for internal accounting and printing, five VAT rate
 * fields and three account fields tied to company settings. The constructor builds the boxes,
 * first makes sure VAT code 5 exists, and then loads every field. Before saving, a caller asks
 * RateProblem; it shows any problem with ShowProblem and calls Store only when there is none.
 * Store writes the check boxes to settings, each rate to its VAT code by Id, and the accounts
 * through SaveAccountSetting. An account field that is left is checked and, if needed, replaced
 * from the account chooser.
 */
#include "GeneralPageUnit.h"

#include "AccountFieldsUnit.h"
#include "ApplicationUnit.h"
#include "EntryFieldsUnit.h"
#include "NamedWidgetUnit.h"
#include "PromptUnit.h"
#include "SettingsUnit.h"
#include "ValdronaGuiUtils.h"
#include "ValueConversionUnit.h"
#include "Vat_Class.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// There are five rate fields, and codes 1 to 5 are read and written by Id; 5 is also the code that
// EnsureVatCode5 looks for.
constexpr int VatCodeCount = 5;
constexpr int VatEditLength = 12;
constexpr int AccountEditLength = 6;
// The rate that a newly created code 5 gets; the user can change it on this page.
constexpr double NewVatCode5Rate = 15.556;

void EnsureVatCode5()
{
    TVat vat;
    // A positive result means code 5 already exists, and it is left as it is.
    if (vat.LoadById(VatCodeCount) > 0)
        return;
    // Inserted with the next key of the VAT table, which is 5 when codes 1 to 4 exist.
    vat.VAT = NewVatCode5Rate;
    vat.Save();
}

} // namespace

// Finds the first text that is not a number and returns its index with a message naming it; when
// every text is a number, or the list is empty, Field stays -1. For example, "abc" in the third
// text gives Field 2 and a message about "Momssats 3" that quotes "abc".
TVatRateProblem CheckVatRates(const QStringList& fieldTexts)
{
    for (int i = 0; i < fieldTexts.size(); ++i) {
        const QString text = fieldTexts[i].trimmed();
        if (IsFloatText(text))
            continue;
        // A blank field is named "tom"; any other text is shown in quotes.
        const QString shown = text.isEmpty() ? QStringLiteral("tom") : u'"' + text + u'"';
        return {i, QStringLiteral("Momssats %1 är inte ett tal (%2). Skriv momssatsen med siffror, till exempel "
                                  "25 eller 12,5, eller -1 för ingen automatisk moms.\r\nInga inställningar har sparats.")
                       .arg(i + 1)
                       .arg(shown)};
    }
    return {};
}

TGeneralPage::TGeneralPage()
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto* internal = Named(new QGroupBox(QStringLiteral(" Internredovisning "), this), "GroupBox1");
    m_costCentre = Named(new QCheckBox(QStringLiteral("Kostnadställe"), internal), "cbKostnadsstalle");
    m_costUnit = Named(new QCheckBox(QStringLiteral("Kostnadsbärare"), internal), "cbKostnadsbarare");
    m_project = Named(new QCheckBox(QStringLiteral("Projekt"), internal), "cbProjekt");
    m_shaded = Named(new QCheckBox(QStringLiteral("Skuggade rader på utskrifter"), internal), "cbSkuggaderader");
    m_round = Named(new QCheckBox(QStringLiteral("Avrunda belopp i summerad verifikation"), internal), "cbAvrundabel");
    m_attestBeforeExport = Named(new QCheckBox(QStringLiteral("Kräv attest före export"), internal), "cbKravattest");
    auto* internalLayout = new QGridLayout(internal);
    internalLayout->addWidget(m_costCentre, 0, 0);
    internalLayout->addWidget(m_costUnit, 0, 1);
    internalLayout->addWidget(m_project, 0, 2);
    internalLayout->addWidget(m_shaded, 1, 0, 1, 3);
    internalLayout->addWidget(m_round, 2, 0, 1, 3);
    internalLayout->addWidget(m_attestBeforeExport, 3, 0, 1, 3);
    // The boxes keep their captions' width however wide the pages are.
    internalLayout->setColumnStretch(3, 1);

    auto* rates = Named(new QGroupBox(QStringLiteral(" Momssatser "), this), "GroupBox2");
    auto* ratesLayout = new QGridLayout(rates);
    for (int i = 0; i < VatCodeCount; ++i) {
        auto* edit = new TEntryField(rates, TKeyFilter::SignedAmountKeys);
        edit->setObjectName(QStringLiteral("VatEdit%1").arg(i + 1));
        edit->setMaxLength(VatEditLength);
        edit->setFixedWidth(60);
        edit->setAlignment(Qt::AlignRight);
        auto* caption = new QLabel(QStringLiteral("Momssats %1").arg(i + 1), rates);
        caption->setBuddy(edit);
        // Two columns: rates 1 to 3 on the left, 4 and 5 on the right.
        const int row = i % 3;
        // For example, i = 3 gives row 0 and column 4, with its caption in column 4, the field in
        // 5 and "%" in 6; i = 2 gives row 2 and column 0. Column 3 is a gap at least 12 wide, and
        // column 7 takes the extra width.
        const int column = (i / 3) * 4;
        ratesLayout->addWidget(caption, row, column);
        ratesLayout->addWidget(edit, row, column + 1);
        ratesLayout->addWidget(new QLabel(QStringLiteral("%"), rates), row, column + 2);
        m_vatEdits.append(edit);
    }
    ratesLayout->setColumnMinimumWidth(3, 12);
    ratesLayout->setColumnStretch(7, 1);

    m_accountsBox = Named(new QGroupBox(QStringLiteral(" Konton "), this), "GroupBox3");
    auto* accountsLayout = new QGridLayout(m_accountsBox);
    // The order of these calls sets each account's row and its place in m_accounts.
    AddAccountRow(QStringLiteral("Öresavrundning"), CompanySetting::RoundingAccount, "AccountEdit3",
                  "AccountLabel3");
    AddAccountRow(QStringLiteral("Kreditkonto"), CompanySetting::CreditAccount, "AccountEdit4", "AccountLabel4");
    AddAccountRow(QStringLiteral("Ingående moms"), CompanySetting::IncomingVatAccount, "AccountEdit5", "AccountLabel5");
    accountsLayout->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(internal);
    layout->addWidget(rates);
    layout->addWidget(m_accountsBox);
    layout->addStretch();

    m_costCentre->setChecked(GetSettingBool(CompanySetting::CostCentreOn));
    m_costUnit->setChecked(GetSettingBool(CompanySetting::CostUnitOn));
    m_project->setChecked(GetSettingBool(CompanySetting::ProjectOn));
    m_shaded->setChecked(GetSettingBool(CompanySetting::ShadedPdf));
    m_round->setChecked(GetSettingBool(CompanySetting::RoundSummarisedVoucher));
    m_attestBeforeExport->setChecked(GetSettingBool(CompanySetting::AttestBeforeExport));
    // Runs before the rates are loaded, so the fifth field can show code 5.
    EnsureVatCode5();
    for (int i = 0; i < VatCodeCount; ++i) {
        TVat vat;
        // Codes 1 to 5 fill fields 0 to 4.
        vat.LoadById(i + 1);
        m_vatEdits[i]->setText(FloatToText(vat.VAT));
    }
    // Each account field and its label are filled from the setting that AddAccountRow stored with
    // them.
    for (const TAccountField& account : m_accounts)
        LoadAccountSetting(*account.Setting, account.Edit, account.Label);
}

void TGeneralPage::AddAccountRow(const QString& caption, const TSettingKey& setting, const char* editName,
                                 const char* labelName)
{
    // The new row's number is the count of accounts added so far, so the first row is 0; the grid
    // must already be set on m_accountsBox.
    const int row = static_cast<int>(m_accounts.size());
    auto* layout = static_cast<QGridLayout*>(m_accountsBox->layout());
    auto* edit = Named(new TEntryField(m_accountsBox, TKeyFilter::DigitKeys), editName);
    edit->setMaxLength(AccountEditLength);
    edit->setFixedWidth(60);
    auto* label = Named(new QLabel(m_accountsBox), labelName);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* text = new QLabel(caption, m_accountsBox);
    text->setBuddy(edit);
    layout->addWidget(text, row, 0);
    layout->addWidget(edit, row, 1);
    layout->addWidget(label, row, 2);
    connect(edit, &TEntryField::Exited, this,
            [this, edit, label] { RunGuarded([this, edit, label] { AccountEditExit(edit, label); }); });
    // The setting is kept by address, and Store and LoadEmptyAccounts use it later.
    m_accounts.append({&setting, edit, label});
}

// When the number is not found, the account chooser opens; a positive choice is put in the field
// and anything else empties it. The field is then checked again, and only if it still fails does a
// warning appear, with focus left on the field.
void TGeneralPage::AccountEditExit(TEntryField* edit, QLabel* label)
{
    if (CheckAccountEdit(edit, label))
        return;
    const int number = SelectAccount(false);
    edit->setText(number > 0 ? QString::number(number) : QString());
    if (CheckAccountEdit(edit, label))
        return;
    ShowWarning(AccountNotInChartMessage(edit->text()));
    edit->setFocus();
}

// Collects the five rate texts in field order, so the index in the result is the field's position.
TVatRateProblem TGeneralPage::RateProblem() const
{
    QStringList rates;
    for (const TEntryField* edit : m_vatEdits)
        rates.append(edit->text());
    return CheckVatRates(rates);
}

// Expects a real problem: Field must be 0 to 4, and -1 would index outside the list.
void TGeneralPage::ShowProblem(const TVatRateProblem& problem)
{
    ShowError(problem.Message);
    m_vatEdits[problem.Field]->setFocus();
    m_vatEdits[problem.Field]->selectAll();
}

// Does no checking of its own, which is why RateProblem has to be asked first.
void TGeneralPage::Store()
{
    SetSettingBool(CompanySetting::CostCentreOn, m_costCentre->isChecked());
    SetSettingBool(CompanySetting::CostUnitOn, m_costUnit->isChecked());
    SetSettingBool(CompanySetting::ProjectOn, m_project->isChecked());
    SetSettingBool(CompanySetting::ShadedPdf, m_shaded->isChecked());
    SetSettingBool(CompanySetting::RoundSummarisedVoucher, m_round->isChecked());
    SetSettingBool(CompanySetting::AttestBeforeExport, m_attestBeforeExport->isChecked());
    for (int i = 0; i < VatCodeCount; ++i) {
        // An update of the key: a code that does not exist is not created here.
        TVat vat;
        // Field i is written to code i + 1.
        vat.SetId(i + 1);
        vat.VAT = TextToFloat(m_vatEdits[i]->text().trimmed());
        vat.Save();
    }
    for (const TAccountField& account : m_accounts)
        SaveAccountSetting(*account.Setting, account.Edit);
}

// Fields that hold a number are left as typed; only empty ones are reloaded from their settings.
void TGeneralPage::LoadEmptyAccounts()
{
    for (const TAccountField& account : m_accounts) {
        if (account.Edit->text().trimmed().isEmpty())
            LoadAccountSetting(*account.Setting, account.Edit, account.Label);
    }
}
