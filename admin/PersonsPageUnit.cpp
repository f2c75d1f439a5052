/*
 * Reads and writes the company's persons and their access rows, and fits them into the list page:
 * the base page calls FillList, ObjectOfRow, NewObject, Edit and Store, and this page adds a
 * password button that Selected enables. OpenPersons gives both PersonNames and FillList the same
 * name order, so choice lists and the page's list agree. StorePerson runs the person's save, the
 * clearing of a removed attesting person and both access rows inside one transaction.
 */
#include "PersonsPageUnit.h"

#include "ApplicationUnit.h"
#include "ConnectionUnit.h"
#include "EditPersonFormUnit.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "SettingsUnit.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString PersonsTable = TablePrefix + QStringLiteral("Persons");
const QString AccessTable = TablePrefix + QStringLiteral("Access");

void OpenPersons(TValdrona_ADOQuery& query)
{
    // Person_ID breaks ties, so two persons with the same name keep a stable order.
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY FirstName, LastName, Person_ID").arg(PersonsTable));
}

// Deletes first and inserts only on a grant, so a right is at most one row per person and name:
// granting twice makes no duplicate and a revoke leaves no row. The query is cleared between the
// two statements so the insert starts without the delete's conditions.
void StoreAccess(int personId, const QString& accessName, bool granted)
{
    TValdrona_ADOQuery query;
    query.AddCondition(AccessTable, QStringLiteral("PersonID"), personId);
    query.AddCondition(AccessTable, QStringLiteral("AccessName"), accessName);
    query.Execute(AccessTable, skDelete);
    if (!granted)
        return;
    query.CloseAndClear();
    query.AddValue(AccessTable, QStringLiteral("PersonID"), personId);
    query.AddValue(AccessTable, QStringLiteral("AccessName"), accessName);
    query.Execute(AccessTable, skInsert);
}

} // namespace

QList<TPersonName> PersonNames()
{
    QList<TPersonName> names;
    TValdrona_ADOQuery query;
    for (OpenPersons(query); !query.Eof(); query.Next()) {
        // Names read "first last"; a person without a last name gets a trailing space, e.g. "Anna
        // ".
        names.append({query.FieldAsInteger(QStringLiteral("Person_ID")),
                      query.FieldAsText(QStringLiteral("FirstName")) + u' ' + query.FieldAsText(QStringLiteral("LastName"))});
    }
    return names;
}

QString OtherPersonWithUsername(const QString& username, int exceptId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPersonByUsername.sql"));
    query.SetPlaceholder(QStringLiteral("{Username}"), username);
    // Several rows may share the user name; the first whose Person_ID is not exceptId is returned,
    // so the edited person never clashes with itself.
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        if (query.FieldAsInteger(QStringLiteral("Person_ID")) != exceptId)
            return query.FieldAsText(QStringLiteral("FirstName")) + u' ' + query.FieldAsText(QStringLiteral("LastName"));
    }
    return QString();
}

void StorePerson(TPerson& person)
{
    TTransaction transaction;
    person.Save();
    // The person's save writes an attesting person only when there is one.
    if (person.fkAttestPerson <= 0) {
        TValdrona_ADOQuery query;
        // A null value writes NULL, so an attesting person set to 0 or below removes the stored
        // link.
        query.AddValue(PersonsTable, QStringLiteral("fkAttestPerson"), QVariant());
        query.AddCondition(PersonsTable, QStringLiteral("Person_ID"), person.Id);
        query.Execute(PersonsTable, skUpdate);
    }
    // Both rights are written whatever their value: a false flag deletes the row.
    StoreAccess(person.Id, QString::fromLatin1(AccessRight::Administrator), person.IsSysAdmin);
    StoreAccess(person.Id, QString::fromLatin1(AccessRight::MayFinish), person.CanFinish);
    // Commit runs only after the save, the attest clearing and both access rows have been written.
    transaction.Commit();
}

TPersonsPage::TPersonsPage()
    : TListPage({"PersonsPage", "PersonsGroup", QStringLiteral("Person")},
                {QStringLiteral(" Personer "), QStringLiteral("Ny person"), QStringLiteral("Editera person"),
                 QStringLiteral("Radera person"),
                 QStringLiteral("Personen kan inte raderas: det finns fakturor, inköp, kort, behörigheter eller "
                                "inställningar som hör till personen."),
                 QStringLiteral("Är du säker på att du vill radera personen '%1'?")},
                {QStringLiteral("Namn"), QStringLiteral("Användarnamn"), QStringLiteral("Anst.nr")}, {RestOfWidth, 95, 55}),
      m_passwordButton(new QPushButton(QStringLiteral("&Lösenord..."), Group()))
{
    m_passwordButton->setObjectName(QStringLiteral("PasswordButton"));
    m_passwordButton->setToolTip(QStringLiteral("Sätt personens lösenord"));
    // Disabled until Selected finds a focused row.
    m_passwordButton->setEnabled(false);
    Tools()->addWidget(m_passwordButton);
    connect(m_passwordButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { PasswordClick(); }); });
}

void TPersonsPage::Selected()
{
    m_passwordButton->setEnabled(FocusedObject() != nullptr);
}

void TPersonsPage::PasswordClick()
{
    // The cast holds because FillList puts only TPerson objects in the rows; no focused row gives
    // nullptr and nothing happens.
    auto* person = static_cast<TPerson*>(FocusedObject());
    if (!person)
        return;
    // The confirmation shows only when AskPasswordFor reports true.
    if (AskPasswordFor(person->Id, QStringLiteral("Ange ett nytt lösenord för %1:").arg(person->GetDisplayText())))
        ShowInformation(QStringLiteral("Lösenordet för %1 är sparat.").arg(person->GetDisplayText()));
}

void TPersonsPage::FillList(QTreeWidget* list)
{
    // Greyed rows take the palette's disabled text colour, so they match the list's own disabled
    // look.
    const QColor greyed = list->palette().color(QPalette::Disabled, QPalette::Text);
    TValdrona_ADOQuery query;
    for (OpenPersons(query); !query.Eof(); query.Next()) {
        auto person = std::make_unique<TPerson>();
        person->LoadFromQuery(query);
        // State 1 means the person may log in; any other value greys all three columns and gives
        // each the tooltip.
        const bool mayLogIn = person->State == 1;
        const QStringList texts = {person->GetDisplayText(), person->Username, person->EmployeeNumber};
        // The item takes ownership of the person; the texts stay for the loop below.
        auto* item = new TObjectItem<TPerson>(list, std::move(person), texts);
        if (mayLogIn)
            continue;
        for (int column = 0; column < texts.size(); ++column) {
            item->setForeground(column, greyed);
            item->setToolTip(column, QStringLiteral("Får inte logga in"));
        }
    }
}

TValdrona* TPersonsPage::ObjectOfRow(const QTreeWidgetItem* item) const
{
    return ObjectOfItem<TPerson>(item);
}

std::unique_ptr<TValdrona> TPersonsPage::NewObject()
{
    auto person = std::make_unique<TPerson>();
    // A new person starts with State 1, so it may log in unless the editor changes it.
    person->State = 1;
    return person;
}

bool TPersonsPage::Edit(TValdrona& object)
{
    TEditPersonForm editor(window());
    return editor.Execute(static_cast<TPerson&>(object));
}

void TPersonsPage::Store(TValdrona& object)
{
    // Overridden so the rights and the attesting person are stored with the person, in one
    // transaction.
    StorePerson(static_cast<TPerson&>(object));
}
