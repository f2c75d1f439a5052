#pragma once

#include "ListPageUnit.h"

#include <QList>
#include <QString>

class QPushButton;
class TPerson;

// A person's key and "first last" name, for the choices of a person.
struct TPersonName {
    int Id = 0;
    QString Name;
};
// Every person of the company, by name.
QList<TPersonName> PersonNames();

// The name of another person than `exceptId` who has the user name; empty when
// there is none. A user name names one person at login.
QString OtherPersonWithUsername(const QString& username, int exceptId);

// Stores the person with its rights (access rows IS_SYSADMIN and CAN_FINISH)
// and its attesting person, all or nothing.
void StorePerson(TPerson& person);

// "Personer": the company's persons with their rights, edited in "Person".
// Those who may not log in are listed greyed.
class TPersonsPage : public TListPage {
    Q_OBJECT
public:
    TPersonsPage();

protected:
    void FillList(QTreeWidget* list) override;
    TValdrona* ObjectOfRow(const QTreeWidgetItem* item) const override;
    std::unique_ptr<TValdrona> NewObject() override;
    bool Edit(TValdrona& object) override;
    void Store(TValdrona& object) override;
    void Selected() override;

private:
    // Sets the chosen person's password, asked twice.
    void PasswordClick();

    QPushButton* m_passwordButton;
};
