/*
 * Builds the "Övrigt" page from the company settings and, when the logged-in user is the company's
 * only person, from that user's own record, and writes them back on Store. The constructor and
 * Store both ask OnlyPersonLoggedIn, so the name fields are filled and stored under the same
 * condition. Store always writes the two company texts trimmed; only the user's rename saves the
 * person and emits UserRenamed. After construction, LoadEmptyCompanyFields is the only way the
 * fields are refreshed, and it touches only the blank ones.
 */
#include "OtherPageUnit.h"

#include "EntryFieldsUnit.h"
#include "NamedWidgetUnit.h"
#include "Person_Class.h"
#include "SettingsUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {


// With more persons their names belong on "Personer"; the user's own name is
// asked here only in a company of one.
bool OnlyPersonLoggedIn()
{
    // Both must hold: with no persons, several persons or nobody logged in, the name fields stay
    // hidden and unstored.
    return CountPersons() == 1 && IsLoggedIn();
}

} // namespace

TOtherPage::TOtherPage()
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto* group = Named(new QGroupBox(QStringLiteral(" Bolagsinställningar "), this), "GroupBox6");
    m_companyName = Named(new TEntryField(group), "CompanyNameEdit");
    m_organizationNumber = Named(new TEntryField(group), "OrganizationNumberEdit");
    m_firstName = Named(new TEntryField(group), "UserNameEdit_Firstname");
    m_lastName = Named(new TEntryField(group), "UserNameEdit_Lastname");
    m_userNameLabel = Named(new QLabel(QStringLiteral("Användarnamn"), group), "UserNameLabel");
    m_userNameLabel->setBuddy(m_firstName);
    auto* companyLabel = new QLabel(QStringLiteral("Bolagsnamn"), group);
    companyLabel->setBuddy(m_companyName);
    auto* numberLabel = new QLabel(QStringLiteral("Organisationsnr."), group);
    numberLabel->setBuddy(m_organizationNumber);

    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(companyLabel, 0, 0);
    groupLayout->addWidget(m_companyName, 0, 1, 1, 2);
    groupLayout->addWidget(numberLabel, 1, 0);
    groupLayout->addWidget(m_organizationNumber, 1, 1, 1, 2);
    groupLayout->addWidget(m_userNameLabel, 2, 0);
    groupLayout->addWidget(m_firstName, 2, 1);
    groupLayout->addWidget(m_lastName, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    // Read once, so the label and both name fields are hidden or shown together, and the name
    // texts are loaded only when they are shown.
    const bool onePerson = OnlyPersonLoggedIn();
    for (QWidget* name : std::initializer_list<QWidget*>{m_userNameLabel, m_firstName, m_lastName})
        name->setVisible(onePerson);
    m_companyName->setText(GetSetting(CompanySetting::CompanyName));
    m_organizationNumber->setText(GetSetting(CompanySetting::OrganizationNumber));
    if (onePerson) {
        m_firstName->setText(GetLoginPerson().FirstName);
        m_lastName->setText(GetLoginPerson().LastName);
    }
}

void TOtherPage::Store()
{
    SetSetting(CompanySetting::CompanyName, m_companyName->text().trimmed());
    SetSetting(CompanySetting::OrganizationNumber, m_organizationNumber->text().trimmed());
    // The company fields are stored in every case; the name is written only under the same
    // condition that showed its fields, so hidden, empty fields never overwrite a person.
    if (!OnlyPersonLoggedIn())
        return;
    TPerson& user = GetLoginPerson();
    user.FirstName = m_firstName->text().trimmed();
    user.LastName = m_lastName->text().trimmed();
    user.Save();
    // Emitted only after Save, so a listener reads the stored name.
    emit UserRenamed();
}

void TOtherPage::LoadEmptyCompanyFields()
{
    // The fields would store their old empty texts over what an import set.
    if (m_companyName->text().trimmed().isEmpty())
        m_companyName->setText(GetSetting(CompanySetting::CompanyName));
    // Text of spaces only counts as empty here too, so "  " is replaced by the stored setting.
    if (m_organizationNumber->text().trimmed().isEmpty())
        m_organizationNumber->setText(GetSetting(CompanySetting::OrganizationNumber));
}
