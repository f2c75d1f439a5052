#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class TEntryField;
class TPerson;

// "Person": one person's name, user name, e-mail, employee number, the rights to
// log in, to administer and to mark vouchers finished, and the person who attests
// the person's vouchers. It changes only the person it is given, which the
// caller stores; a user name that another person has is refused.
class TEditPersonForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditPersonForm(QWidget* parent = nullptr);

    // True when "Spara" wrote the fields into the person.
    bool Execute(TPerson& person);

private:
    void Prepare(TPerson& person);
    void Refused(const QString& message, QWidget* field);
    void SaveButtonClick();

    TPerson* m_person = nullptr;
    TEntryField* m_firstName;
    TEntryField* m_lastName;
    TEntryField* m_username;
    TEntryField* m_email;
    TEntryField* m_employeeNumber;
    QCheckBox* m_mayLogIn;
    QCheckBox* m_sysAdmin;
    QCheckBox* m_canFinish;
    QComboBox* m_attestPerson;
};
