/*
 * A modal editor for one TPerson. The constructor builds the fields and check boxes, lets the
 * shared editor layout add "Spara" and "Avbryt", and wires "Spara" to SaveButtonClick. Execute
 * points m_person at the caller's person, Prepare copies its values into the fields and fills the
 * attester list, and exec runs until a save accepts or the user cancels; m_person is then cleared.
 * SaveButtonClick checks the name, the user name and whether another person has that user name
 * before writing anything, so a refused save leaves the person unchanged and the dialog open.
 */
#include "EditPersonFormUnit.h"

#include "ApplicationUnit.h"
#include "EditorLayoutUnit.h"
#include "EntryFieldsUnit.h"
#include "NamedWidgetUnit.h"
#include "Person_Class.h"
#include "PersonsPageUnit.h"
#include "PromptUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>

namespace {
constexpr int NameLength = 50;
constexpr int UsernameLength = 30;
constexpr int EmployeeNumberLength = 20;
// Prepare checks "Får logga in" only for this state value, and SaveButtonClick writes either this
// value or 0.
constexpr int MayLogInState = 1;
} // namespace

TEditPersonForm::TEditPersonForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditPersonForm"));
    setWindowTitle(QStringLiteral("Person"));
    setFont(ProgramFont());
    // Each text field is created with the dialog as its parent, gets an object name and is capped
    // at the given length.
    const auto field = [this](const char* name, int maxLength) {
        auto* edit = Named(new TEntryField(this), name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    m_firstName = field("FirstNameEdit", NameLength);
    m_lastName = field("LastNameEdit", NameLength);
    m_username = field("UsernameEdit", UsernameLength);
    // E-mail addresses may be twice a name's length, 100 characters.
    m_email = field("EmailEdit", 2 * NameLength);
    m_employeeNumber = field("EmployeeNumberEdit", EmployeeNumberLength);
    m_mayLogIn = Named(new QCheckBox(QStringLiteral("Får logga in"), this), "MayLogInCheckBox");
    m_sysAdmin = Named(new QCheckBox(QStringLiteral("Administratör"), this), "SysAdminCheckBox");
    m_canFinish = Named(new QCheckBox(QStringLiteral("Får klarmarkera"), this), "CanFinishCheckBox");
    m_attestPerson = Named(new QComboBox(this), "AttestPersonCombo");

    auto* fields = new QGridLayout;
    AddEditorRow(fields, 0, QStringLiteral("Förnamn"), m_firstName);
    AddEditorRow(fields, 1, QStringLiteral("Efternamn"), m_lastName);
    AddEditorRow(fields, 2, QStringLiteral("Användarnamn"), m_username);
    AddEditorRow(fields, 3, QStringLiteral("E-post"), m_email);
    AddEditorRow(fields, 4, QStringLiteral("Anställningsnr"), m_employeeNumber);
    AddEditorRow(fields, 5, QStringLiteral("Attesteras av"), m_attestPerson);
    fields->addWidget(m_mayLogIn, 6, 1);
    fields->addWidget(m_sysAdmin, 7, 1);
    fields->addWidget(m_canFinish, 8, 1);
    // The employee number field keeps its narrower natural width.
    for (QWidget* wide : std::initializer_list<QWidget*>{m_firstName, m_lastName, m_username, m_email, m_attestPerson})
        wide->setMinimumWidth(220);
    // This adds the buttons below the grid and fixes the dialog's size, so it comes after every
    // row and width is set.
    LayOutEditor(*this, fields, [this] { SaveButtonClick(); });
    const QList<QWidget*> tabOrder = {m_firstName,    m_lastName, m_username, m_email,
                                      m_employeeNumber, m_attestPerson, m_mayLogIn, m_sysAdmin, m_canFinish};
    // Links each widget to the next one, from first name through "Får klarmarkera".
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TEditPersonForm::Prepare(TPerson& person)
{
    // The caller's person must stay alive until Execute returns, because SaveButtonClick writes
    // through this pointer.
    m_person = &person;
    m_firstName->setText(person.FirstName);
    m_lastName->setText(person.LastName);
    m_username->setText(person.Username);
    m_email->setText(person.EmailAddress);
    m_employeeNumber->setText(person.EmployeeNumber);
    m_mayLogIn->setChecked(person.State == MayLogInState);
    m_sysAdmin->setChecked(person.IsSysAdmin);
    m_canFinish->setChecked(person.CanFinish);
    // Anyone but the person may attest the person's vouchers.
    m_attestPerson->clear();
    // The "(ingen)" entry carries 0, which is what fkAttestPerson holds when nobody attests.
    m_attestPerson->addItem(QStringLiteral("(ingen)"), 0);
    for (const TPersonName& other : PersonNames()) {
        if (other.Id != person.Id)
            m_attestPerson->addItem(other.Name, other.Id);
    }
    // findData gives -1 when the stored attester is not among the entries, for example the
    // person's own Id, which the loop skipped; qMax turns that into 0, so "(ingen)" is shown and a
    // save would store 0.
    m_attestPerson->setCurrentIndex(qMax(0, m_attestPerson->findData(person.fkAttestPerson)));
    m_firstName->setFocus();
}

bool TEditPersonForm::Execute(TPerson& person)
{
    Prepare(person);
    const bool saved = exec() == QDialog::Accepted;
    // Cleared so that a save outside Execute finds no person and does nothing.
    m_person = nullptr;
    return saved;
}

void TEditPersonForm::Refused(const QString& message, QWidget* field)
{
    // The dialog stays open with the field to correct.
    ShowWarning(message);
    field->setFocus();
}

void TEditPersonForm::SaveButtonClick()
{
    if (!m_person)
        return;
    const QString firstName = m_firstName->text().trimmed();
    const QString lastName = m_lastName->text().trimmed();
    const QString username = m_username->text().trimmed();
    // One of the two names is enough; only when both are blank after trimming is the save refused.
    if (firstName.isEmpty() && lastName.isEmpty()) {
        Refused(QStringLiteral("Skriv personens namn."), m_firstName);
        return;
    }
    // An empty user name is accepted for a person who may not log in.
    if (username.isEmpty() && m_mayLogIn->isChecked()) {
        Refused(QStringLiteral("En person som får logga in behöver ett användarnamn."), m_username);
        return;
    }
    // The person's own Id goes to the lookup, and any non-empty name it returns refuses the save;
    // an empty user name skips the lookup, so this check never refuses an empty user name.
    if (const QString other = username.isEmpty() ? QString() : OtherPersonWithUsername(username, m_person->Id);
        !other.isEmpty()) {
        Refused(QStringLiteral("Användarnamnet '%1' används redan av %2. Välj ett annat användarnamn.")
                    .arg(username, other),
                m_username);
        return;
    }
    // Reached only when every check passed, so the person is written all at once with the trimmed
    // texts.
    m_person->FirstName = firstName;
    m_person->LastName = lastName;
    m_person->Username = username;
    m_person->EmailAddress = m_email->text().trimmed();
    m_person->EmployeeNumber = m_employeeNumber->text().trimmed();
    m_person->State = m_mayLogIn->isChecked() ? MayLogInState : 0;
    m_person->IsSysAdmin = m_sysAdmin->isChecked();
    m_person->CanFinish = m_canFinish->isChecked();
    // Reads the Id stored with the chosen entry, 0 for "(ingen)".
    m_person->fkAttestPerson = m_attestPerson->currentData().toInt();
    // Ends exec with Accepted, so Execute returns true and the caller stores the person.
    accept();
}
