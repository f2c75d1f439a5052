#pragma once

#include <QWidget>

class QLabel;
class TEntryField;

// "Övrigt": the company's name and organization number, and the user's own name
// while the logged-in user is the company's only person.
class TOtherPage : public QWidget {
    Q_OBJECT
public:
    TOtherPage();

    void Store();
    // Shows what the settings now hold in the company fields left empty.
    void LoadEmptyCompanyFields();

signals:
    // The logged-in user's name was stored.
    void UserRenamed();

private:
    TEntryField* m_companyName;
    TEntryField* m_organizationNumber;
    QLabel* m_userNameLabel;
    TEntryField* m_firstName;
    TEntryField* m_lastName;
};
