#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Login": the user picks a user name of the company and types the password.
// Ends with Accepted once a person is logged in (GetLoginPerson); a plain
// password of an earlier version is then stored as its hash, and a person
// without a password is first asked for a new one. After too many wrong
// passwords in a row the login tells how long to wait.
class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label3;
    QComboBox* UserComboBox;
    QLabel* Label2;
    QLineEdit* PasswordEdit;
    QPushButton* LoginButton;
    QPushButton* ExitButton;
    // Shown when the database has no user who may log in.
    QLabel* NoUserLabel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillUsers();
    void LoginButtonClick();
};
