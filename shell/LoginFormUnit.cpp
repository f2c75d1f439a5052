/*
 * Builds the login dialog and logs a user in. The user list is filled from the getUsers.sql query
 * template on every show the program makes, but not on shows from the window system; the last user
 * and a stored password come back from the ini file. A successful login writes the user back to
 * the LOGIN section, passes the typed password to UpgradeLoginPassword and accepts. A failed one
 * beeps and clears the password.
 */
#include "LoginFormUnit.h"

#include "ApplicationUnit.h"
#include "ConfigFileUnit.h"
#include "HelpUnit.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "RememberedEntryUnit.h"
#include "QueryUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString LoginSection = QStringLiteral("LOGIN");
constexpr int LoginHelpContext = 208;

// The padlock shown at the left of the dialog.
QPixmap LockPicture()
{
    // Drawn in code at 48 by 56 pixels: a grey shackle above a gold body with a keyhole. The arc's
    // rectangle spans y 4 to 34, so its ends sit at y 19, where the straight legs start and run
    // down into the body at y 25; arc angles are in sixteenths of a degree, so 180 * 16 draws the
    // upper half.
    QPixmap picture(48, 56);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 120), 5));
    painter.drawArc(QRectF(11, 4, 26, 30), 0, 180 * 16);
    painter.drawLine(QPointF(11, 19), QPointF(11, 26));
    painter.drawLine(QPointF(37, 19), QPointF(37, 26));
    QLinearGradient gold(0, 24, 0, 54);
    gold.setColorAt(0, QColor(250, 210, 90));
    gold.setColorAt(1, QColor(200, 150, 30));
    painter.setPen(QPen(QColor(150, 110, 20), 1.5));
    painter.setBrush(gold);
    painter.drawRoundedRect(QRectF(4, 25, 40, 28), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 10));
    painter.drawEllipse(QPointF(24, 36), 4, 4);
    painter.drawRect(QRectF(22.5, 38, 3, 9));
    return picture;
}

} // namespace

// CustomizeWindowHint with a title hint and no close hint leaves the title bar without a close
// button, so Avsluta is the way out.
TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Login"));
    setFont(ProgramFont());
    SetHelpContext(*this, LoginHelpContext);

    auto* lock = new QLabel(this);
    lock->setObjectName(QStringLiteral("LockImage"));
    lock->setPixmap(LockPicture());
    lock->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Label1 = new QLabel(QStringLiteral("Ange ditt användarnamn och lösenord."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("Användare:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    UserComboBox = new QComboBox(this);
    UserComboBox->setObjectName(QStringLiteral("UserComboBox"));
    UserComboBox->setMinimumWidth(180);
    Label3->setBuddy(UserComboBox);
    Label2 = new QLabel(QStringLiteral("Lösenord:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(PasswordEdit);
    LoginButton = new QPushButton(QStringLiteral("Logga in"), this);
    LoginButton->setObjectName(QStringLiteral("LoginButton"));
    LoginButton->setDefault(true);
    ExitButton = new QPushButton(QStringLiteral("Avsluta"), this);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    NoUserLabel = new QLabel(QStringLiteral("Det finns ingen aktiv användare i databasen.\n"
                                            "Be administratören aktivera en användare."),
                             this);
    NoUserLabel->setObjectName(QStringLiteral("NoUserLabel"));
    // Shown only when the query returns no user, together with Logga in being disabled.
    NoUserLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    NoUserLabel->hide();

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->addRow(Label3, UserComboBox);
    fields->addRow(Label2, PasswordEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LoginButton);
    buttons->addWidget(ExitButton);
    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addSpacing(6);
    right->addLayout(fields);
    right->addWidget(NoUserLabel);
    right->addSpacing(6);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lock);
    layout->addSpacing(6);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order starts at the password, where focus is put, and reaches the user list only after
    // it.
    setTabOrder(PasswordEdit, UserComboBox);
    setTabOrder(UserComboBox, LoginButton);
    setTabOrder(LoginButton, ExitButton);

    connect(LoginButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { LoginButtonClick(); }); });
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored;
    // refilling then would reset the chosen user and replace a typed password with the stored one.
    if (event->spontaneous())
        return;
    RunGuarded([this] { FillUsers(); });
}

void TLoginForm::FillUsers()
{
    UserComboBox->clear();
    TValdrona_ADOQuery users;
    // Each row's Username becomes one entry, in the query's order.
    users.LoadTemplate(QStringLiteral("getUsers.sql"));
    for (users.OpenTemplate(); !users.Eof(); users.Next())
        UserComboBox->addItem(users.FieldAsText(QStringLiteral("Username")));
    SelectRememberedEntry(*UserComboBox, LoginSection, QStringLiteral("LASTUSER"));
    // Only persons of state 1 are offered: with none, nobody can log in, and the user is told why.
    const bool anyUser = UserComboBox->count() > 0;
    NoUserLabel->setVisible(!anyUser);
    LoginButton->setEnabled(anyUser);
    // Taken from the PASSWORD key of the LOGIN section; with a password stored there, Enter on the
    // default button logs in at once.
    PasswordEdit->setText(ReadIniString(GetIniFileName(), LoginSection, QStringLiteral("PASSWORD")));
    PasswordEdit->setFocus();
}

void TLoginForm::LoginButtonClick()
{
    // With no entry an empty user name is still passed to Login; a result of 0 or below is a
    // failed login.
    const QString username = UserComboBox->currentIndex() >= 0 ? UserComboBox->currentText() : QString();
    if (Login(username, PasswordEdit->text()) <= 0) {
        Prompt().Beep();
        // Only the password is cleared; the chosen user stays.
        PasswordEdit->clear();
        PasswordEdit->setFocus();
        return;
    }
    // The user is remembered only after a successful login.
    RememberIniString(LoginSection, QStringLiteral("LASTUSER"), username);
    // UpgradeLoginPassword gets the typed text, which is at hand only here, after Login has
    // accepted it.
    UpgradeLoginPassword(PasswordEdit->text());
    accept();
}
