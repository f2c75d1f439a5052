/*
 * A dialog that asks whether a new company's database is a local file or a catalogue on a
 * PostgreSQL server. Two radio buttons make the choice; a change of ServerChoice enables or
 * disables the server fields. accept() refuses to close while a needed server field is empty, and
 * after the dialog ends the caller reads Place() and Server().
 */
#include "CompanyPlaceFormUnit.h"

#include "ApplicationUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each field gets an object name, so code outside the dialog can find it by name.
QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TCompanyPlaceForm::TCompanyPlaceForm(const QString& companyName, const TServerCompany& server, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CompanyPlaceForm"));
    setWindowTitle(QStringLiteral("Var ska företaget ligga?"));
    setFont(ProgramFont());

    QuestionLabel = new QLabel(QStringLiteral("Var ska den nya databasen %1 ligga?").arg(companyName), this);
    QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
    FileChoice = new QRadioButton(QStringLiteral("En &fil i databasmappen på den här datorn"), this);
    FileChoice->setObjectName(QStringLiteral("FileChoice"));
    ServerChoice = new QRadioButton(QStringLiteral("En katalog på en &PostgreSQL-server"), this);
    ServerChoice->setObjectName(QStringLiteral("ServerChoice"));
    // Files are the default; the call to UpdateServerFields at the end of the constructor then
    // disables the server fields to match.
    FileChoice->setChecked(true);

    HostEdit = NamedEdit("HostEdit", server.Host, this);
    PortEdit = new QSpinBox(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    // QSpinBox clamps setValue to this range, so a proposed port outside 1 to 65535 shows as the
    // nearest bound.
    PortEdit->setRange(1, 65535);
    PortEdit->setValue(server.Port);
    CatalogEdit = NamedEdit("CatalogEdit", server.Database, this);
    UserEdit = NamedEdit("UserEdit", server.User, this);
    PasswordEdit = NamedEdit("PasswordEdit", server.Password, this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // The password makes the catalogue; it is not written into the company's
    // description file, where anyone who reads the folder would find it.
    PasswordNote = new QLabel(QStringLiteral("Lösenordet sparas inte. Programmet frågar efter det när företaget öppnas,\n"
                                             "om det inte finns i PGPASSFILE eller ~/.pgpass."),
                              this);
    PasswordNote->setObjectName(QStringLiteral("PasswordNote"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Server:"), HostEdit);
    fields->addRow(QStringLiteral("P&ort:"), PortEdit);
    fields->addRow(QStringLiteral("&Katalog:"), CatalogEdit);
    fields->addRow(QStringLiteral("&Användare:"), UserEdit);
    fields->addRow(QStringLiteral("&Lösenord:"), PasswordEdit);
    fields->addRow(QString(), PasswordNote);
    // The left margin of 24 indents the server fields under the radio buttons they belong to.
    fields->setContentsMargins(24, 0, 0, 0);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // As the default button, OK is pressed by Enter, which also goes through the checks in
    // accept().
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(QuestionLabel);
    layout->addWidget(FileChoice);
    layout->addWidget(ServerChoice);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The two radio buttons share a parent and exclude each other, so ServerChoice toggles on
    // every change of choice and this one connection covers both directions.
    connect(ServerChoice, &QRadioButton::toggled, this, &TCompanyPlaceForm::UpdateServerFields);
    // OK goes through the overridden accept() and its checks; Cancel goes straight to reject.
    connect(OkButton, &QPushButton::clicked, this, &TCompanyPlaceForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdateServerFields();
    FileChoice->setFocus();
}

TCompanyPlace TCompanyPlaceForm::Place() const
{
    return ServerChoice->isChecked() ? TCompanyPlace::Server : TCompanyPlace::File;
}

TServerCompany TCompanyPlaceForm::Server() const
{
    TServerCompany server;
    // Names are trimmed, but the password is taken as typed, so its blanks are kept.
    server.Host = HostEdit->text().trimmed();
    server.Port = PortEdit->value();
    server.Database = CatalogEdit->text().trimmed();
    server.User = UserEdit->text().trimmed();
    server.Password = PasswordEdit->text();
    return server;
}

void TCompanyPlaceForm::accept()
{
    if (Place() == TCompanyPlace::Server) {
        // Each of these names where the company is; none can be guessed.
        for (QLineEdit* required : {HostEdit, CatalogEdit, UserEdit}) {
            if (required->text().trimmed().isEmpty()) {
                ShowError(QStringLiteral("Fyll i server, katalog och användare för en databas på en server."));
                required->setFocus();
                return;
            }
        }
    }
    QDialog::accept();
}

void TCompanyPlaceForm::UpdateServerFields()
{
    const bool onServer = ServerChoice->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{HostEdit, PortEdit, CatalogEdit, UserEdit, PasswordEdit, PasswordNote})
        field->setEnabled(onServer);
}
