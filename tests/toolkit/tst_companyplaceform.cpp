// Where a new company is kept: the question's form, driven from the keyboard.
#include "CompanyPlaceFormUnit.h"

#include "ScriptedPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

Q_DECLARE_METATYPE(TCompanyPlace)

namespace {

// Builds the server connection the form is handed as its proposal. answers() checks these same
// host, port and user values after acceptance, so a change here must be matched there.
TServerCompany Proposal()
{
    TServerCompany server;
    server.Host = QStringLiteral("localhost");
    server.Port = 5432;
    server.Database = QStringLiteral("Bolag AB");
    server.User = QStringLiteral("anna");
    return server;
}

// Replaces a field's text the way a user does: select all, type.
void Retype(QLineEdit* edit, const QString& text)
{
    // Focus comes first so that Ctrl+A selects this field's whole text and what follows replaces
    // it. An empty target is reached with Delete, because keyClicks with an empty string sends no
    // key at all.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace

class TestCompanyPlaceForm : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void serverFieldsOpenOnlyForTheServer();
};

void TestCompanyPlaceForm::answers_data()
{
    QTest::addColumn<bool>("chooseServer");
    // A null QString and an empty one differ here: null leaves the proposed catalogue untouched,
    // while "" clears the field, which is the refused row.
    QTest::addColumn<QString>("catalog");      // typed over the proposal; null: left as proposed
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<TCompanyPlace>("place");
    QTest::addColumn<QString>("error");        // the refusal shown, if any
    QTest::newRow("Enter keeps the file") << false << QString() << true << TCompanyPlace::File << "";
    QTest::newRow("server as proposed") << true << QString() << true << TCompanyPlace::Server << "";
    QTest::newRow("server, catalogue retyped") << true << "bolag_2027" << true << TCompanyPlace::Server << "";
    QTest::newRow("server without a catalogue") << true << "" << false << TCompanyPlace::Server
                                                << "Fyll i server, katalog och användare";
}

void TestCompanyPlaceForm::answers()
{
    QFETCH(bool, chooseServer);
    QFETCH(QString, catalog);
    QFETCH(bool, accepted);
    QFETCH(TCompanyPlace, place);
    QFETCH(QString, error);
    // The scripted prompt is set up before the form so that prompt.Asked() can later show what the
    // form asked, if anything.
    TScriptedPrompt prompt;
    TCompanyPlaceForm form(QStringLiteral("Bolag AB"), Proposal());
    QSignalSpy done(&form, &QDialog::accepted);
    form.show();
    QApplication::setActiveWindow(&form);
    // Keys are sent only once the form is the active window, since the Alt shortcut and the focus
    // widget depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.QuestionLabel->text().contains(QStringLiteral("Bolag AB")));
    if (chooseServer)
        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(form.ServerChoice->isChecked(), chooseServer);
    if (!catalog.isNull())
        Retype(form.CatalogEdit, catalog);
    // Return goes to whichever widget holds focus, as a user's Enter would, not straight to the
    // dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(done.count(), accepted ? 1 : 0);
    QCOMPARE(form.Place(), place);
    // A refused answer leaves the dialog open and not accepted, with exactly one message whose
    // text starts with the expected refusal.
    if (!error.isEmpty()) {
        QCOMPARE(prompt.Asked().size(), 1);
        QVERIFY(prompt.Asked().first().Text.startsWith(error));
        // The user is put where the missing name goes.
        QCOMPARE(QApplication::focusWidget(), form.CatalogEdit);
        QVERIFY(form.isVisible());
        return;
    }
    QVERIFY(prompt.Asked().isEmpty());
    // Only the catalogue may differ from the proposal. For example, "bolag_2027" comes back as
    // typed, and a null column gives back "Bolag AB".
    const TServerCompany server = form.Server();
    QCOMPARE(server.Host, QStringLiteral("localhost"));
    QCOMPARE(server.Port, 5432);
    QCOMPARE(server.Database, catalog.isNull() ? QStringLiteral("Bolag AB") : catalog);
    QCOMPARE(server.User, QStringLiteral("anna"));
}

// While the file is chosen, all five server fields are disabled. Checking the server choice
// enables every one of them, and the password field masks its text.
void TestCompanyPlaceForm::serverFieldsOpenOnlyForTheServer()
{
    TCompanyPlaceForm form(QStringLiteral("Bolag AB"), Proposal());
    const QList<QWidget*> fields{form.HostEdit, form.PortEdit, form.CatalogEdit, form.UserEdit, form.PasswordEdit};
    for (QWidget* field : fields)
        QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
    form.ServerChoice->setChecked(true);
    for (QWidget* field : fields)
        QVERIFY2(field->isEnabled(), qPrintable(field->objectName()));
    QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
}

QTEST_MAIN(TestCompanyPlaceForm)
#include "tst_companyplaceform.moc"
