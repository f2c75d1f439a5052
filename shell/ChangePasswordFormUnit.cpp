/*
 * Builds the password-change dialog and checks a change in a fixed order. The typed current
 * password is checked first against the logged-in person's stored one, then the new pair goes
 * through NewPasswordFault, and only after both pass is the password stored and the dialog
 * accepted. The OK click runs through RunGuarded; Cancel rejects.
 */
#include "ChangePasswordFormUnit.h"

#include "ApplicationUnit.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* PasswordField(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(180);
    return edit;
}

} // namespace

TChangePasswordForm::TChangePasswordForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ChangePasswordForm"));
    setWindowTitle(QStringLiteral("Byt lösenord"));
    setFont(ProgramFont());
    CurrentEdit = PasswordField(this, QStringLiteral("CurrentEdit"));
    NewEdit = PasswordField(this, QStringLiteral("NewEdit"));
    RepeatEdit = PasswordField(this, QStringLiteral("RepeatEdit"));
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Nuvarande lösenord:"), CurrentEdit);
    fields->addRow(QStringLiteral("N&ytt lösenord:"), NewEdit);
    fields->addRow(QStringLiteral("&Upprepa nytt lösenord:"), RepeatEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangePasswordForm::OkButtonClick()
{
    TPerson& person = GetLoginPerson();
    // The typed text is compared with the person's stored Password through VerifyPassword; on
    // failure only the current field is cleared and the new ones are kept.
    if (!VerifyPassword(person.Password, CurrentEdit->text())) {
        ShowError(QStringLiteral("Det nuvarande lösenordet är fel. Lösenordet byttes inte."));
        CurrentEdit->clear();
        CurrentEdit->setFocus();
        return;
    }
    // NewPasswordFault gives empty text when the pair may be used; otherwise both new fields are
    // cleared, so that they are typed again together.
    if (const QString fault = NewPasswordFault(NewEdit->text(), RepeatEdit->text()); !fault.isEmpty()) {
        ShowError(fault);
        NewEdit->clear();
        RepeatEdit->clear();
        NewEdit->setFocus();
        return;
    }
    // Stored under the person's Id; accept comes only after this, so Accepted means the password
    // was changed.
    SetPersonPassword(person.Id, NewEdit->text());
    ShowInformation(QStringLiteral("Lösenordet är bytt."));
    accept();
}
