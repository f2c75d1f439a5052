#pragma once

#include "Valdrona_Class.h"

// A person of the company: the owner of invoices and purchases and the one who logs in.
class TPerson : public TValdrona {
    Q_OBJECT
public:
    explicit TPerson(QObject* owner = nullptr);

    QString FirstName;
    QString LastName;
    QString fkLanguageID;              // read only
    QString EmailAddress;
    QString Username;
    QString Password;                  // an Argon2id hash, or the plain password of an earlier version; empty: none
    int fkAttestPerson = 0;            // written only when above 0
    QString EmployeeNumber;
    int State = 0;                     // 1 = may log in
    bool EnableEmail = false;
    TDateTime LastPasswordEmail = 0;
    // Access rights, read with the row when the key is above 0.
    bool IsSysAdmin = false;
    bool CanFinish = false;

    bool CanDelete() override;
    void LoadFromQuery(TValdrona_ADOQuery& query) override;
    void AddFieldValues() override;
    QString GetDisplayText() override;

    // Loads the first person with the user name; true when there is one and it may log in.
    bool LoadLoginPerson(const QString& username);
    // Loads the first person with the user name; the key when the password
    // verifies and the person may log in, else -1. Nothing is written.
    int CheckLogin(const QString& username, const QString& password);
};

// The one logged-in person of the running program.
// Raises "Already a loginperson assigned!" while a person is held; returns the
// person's key, or -1 (and holds no one) when the check fails. A person without
// a password (empty typed text matches) chooses one first (ChooseFirstPassword),
// and cancelling that gives -1 without counting as a wrong password. After
// LoginFreeTries wrong passwords in a row for a user name, the next try waits
// LoginWaitSeconds after the last of them: until then it is refused with a message.
int Login(const QString& username, const QString& password);
// The one person of a company logs in without typing the password (the
// automatic login); the key, or -1 when the person may not log in or, having
// no password yet, cancels choosing one.
int LoginWithoutPassword(const QString& username);
inline constexpr int LoginFreeTries = 5;
inline constexpr int LoginWaitSeconds = 30;
// The seconds the user name still has to wait before its next try; 0 when it may try.
int LoginWaitLeft(const QString& username);
// Forgets the wrong passwords counted so far, for every user name.
void ForgetLoginFailures();
// Raises "No loginperson assigned!" when nobody is logged in.
TPerson& GetLoginPerson();
bool IsLoggedIn();
void Logout();

// Whether the person may open the settings: holds IS_SYSADMIN, or nobody of the
// company does yet (companies made before the right was used keep working).
bool IsAdministrator(int personId);
