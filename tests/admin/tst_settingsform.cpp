// The settings screen: opening, storing the fields (all or nothing), the
// account fields with the picker, the two lists and their editors, the user's name.
#include "CodePage437Unit.h"
#include "SettingsFormUnit.h"

#include "AdminDialogsUnit.h"
#include "CompanyQueries.h"
#include "DialogDriver.h"
#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "EntryFieldsUnit.h"
#include "HelpUnit.h"
#include "KnownPassword.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "SIEClass.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Reads the stored rate of one VAT code as a number, to compare with the five rate fields.
double VatRate(int vatId)
{
    return Scalar(QStringLiteral("SELECT VAT FROM expense_Vat WHERE Vat_ID = %1").arg(vatId)).toDouble();
}

// The settings screen of a logged-in test company, shown and active.
struct TScreen {
    // Declaration order matters: the company's database exists before the prompt and dialogs. The
    // form is made only in Open, after the login.
    TTestCompany Company;
    TScriptedPrompt Prompt;
    TAdminDialogs Dialogs{nullptr};
    // The form is held by pointer so that Reopen can destroy it and build a new one.
    std::unique_ptr<TSettingsForm> Form;

    explicit TScreen(TTestCompany::TSource source = TTestCompany::TSource::Demo, bool login = true)
        : Company(source)
    {
        // The administrator gets the known password before the login that uses it.
        GiveAdministratorKnownPassword();
        if (login)
            Login(QStringLiteral("admin"), KnownAdministratorPassword);
        Open();
    }
    ~TScreen()
    {
        // The form is destroyed while still logged in. Left to member destruction, it would only
        // go after Logout.
        Form.reset();
        Logout();
    }
    void Open()
    {
        // Each Open builds a new form and waits until it is shown and active, before any test
        // clicks or types.
        Form = std::make_unique<TSettingsForm>();
        Form->show();
        QApplication::setActiveWindow(Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void Reopen()
    {
        Form.reset();
        Open();
    }
    // A widget of the window by its object name; a missing one ends the test run.
    template <class T>
    T* Get(const char* name) const
    {
        T* widget = Form->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("The settings window has no %s named %s", T::staticMetaObject.className(), name);
        return widget;
    }
    // Field numbers count from 0 while object names count from 1, so Vat(4) looks up VatEdit5. The
    // Latin-1 temporary lives to the end of the full expression, which is long enough for Get.
    TEntryField* Vat(int field) const
    {
        return Get<TEntryField>(QStringLiteral("VatEdit%1").arg(field + 1).toLatin1().constData());
    }
    void ShowPage(const char* page)
    {
        // Tests that need a page call this before using its widgets.
        Get<QTabWidget>("PageControl1")->setCurrentWidget(Get<QWidget>(page));
    }
    void Choose(QTreeWidget* list, const QString& firstColumn)
    {
        QTreeWidgetItem* item = list->findItems(firstColumn, Qt::MatchExactly).value(0);
        QVERIFY2(item, qPrintable(firstColumn));
        // A row below the visible part has its rect outside the viewport, so the list is scrolled
        // to the row before the click.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
};

// Reads the VAT code id (not the rate) linked to an account number.
int VatOfAccount(int accountNumber)
{
    return Scalar(QStringLiteral("SELECT fkVatID FROM expense_ChartOfAccounts WHERE AccountNumber = %1").arg(accountNumber))
        .toInt();
}

// Counts account-group relation rows. In these tests an account in the chart has one such row and
// an own-coding account has none, so the count follows moves between the two.
int GroupRows()
{
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_AccountGroupChartOfAccountRelation")).toInt();
}

// Collects the first-column texts of the selected rows, in display order.
QStringList ChosenRows(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            texts.append(list->topLevelItem(i)->text(0));
    }
    return texts;
}

// Collects the first-column texts of all top-level rows, in display order.
QStringList FirstColumn(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

// Each private slot is one test case; a slot ending in _data feeds named rows to the test of the
// same name.
class TestSettingsForm : public QObject {
    Q_OBJECT
private slots:
    void openingCreatesVatCode5();
    void openingShowsTheSettings();
    void storesTheFields();
    void emptiedAccountStoredAsEmptyText();
    void textsComeBackUnchanged();
    void vatKeysAreFiltered_data();
    void vatKeysAreFiltered();
    void badVatRateStoresNothing_data();
    void badVatRateStoresNothing();
    void accountFieldNamesOrPicks();
    void twoPersonsHideTheNameFields();
    void buttonsCloseOrStay();
    void helpOpensContext201();

    void representationList();
    void representationDeleteRefusedWhenUsed();
    void representationNewAndEdit();
    void accountListsOwnCodingAndChart();
    void accountNewPresetAndDuplicate();
    void accountDeleteAndCancelKeepsIt();
    void chosenAccountsChangeInOneStep();
    void chosenAccountsChangeAllOrNothing();
    void importChartFromSIE();
    void importShowsAndProposes();
};

void TestSettingsForm::openingCreatesVatCode5()
{
    // The template company lacks VAT code 5, and opening the form inserts it with 15.556.
    TScreen screen(TTestCompany::TSource::Template);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_Vat WHERE Vat_ID = 5")).toInt(), 1);
    QCOMPARE(VatRate(5), 15.556);
    // Rates are shown with a decimal comma, and whole rates without decimals: 25, not 25,0.
    QCOMPARE(screen.Vat(4)->text(), QStringLiteral("15,556"));
    QCOMPARE(screen.Vat(0)->text(), QStringLiteral("25"));
    QCOMPARE(screen.Get<QTabWidget>("PageControl1")->currentWidget(), screen.Get<QWidget>("TabSheet1"));
    // Reopening finds code 5 already there and adds no second row, which leaves five codes.
    screen.Reopen();
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_Vat")).toInt(), 5);
}

void TestSettingsForm::openingShowsTheSettings()
{
    TScreen screen;
    QVERIFY(screen.Get<QCheckBox>("cbKostnadsstalle")->isChecked());
    QVERIFY(!screen.Get<QCheckBox>("cbKostnadsbarare")->isChecked());
    QVERIFY(screen.Get<QCheckBox>("cbProjekt")->isChecked());
    QVERIFY(screen.Get<QCheckBox>("cbSkuggaderader")->isChecked());
    QVERIFY(!screen.Get<QCheckBox>("cbAvrundabel")->isChecked());
    QVERIFY(!screen.Get<QCheckBox>("cbKravattest")->isChecked());
    // Each account field shows the stored number, and its label shows that account's name.
    QCOMPARE(screen.Get<TEntryField>("AccountEdit3")->text(), QStringLiteral("3740"));
    QCOMPARE(screen.Get<QLabel>("AccountLabel3")->text(), QStringLiteral("Öres- och kronutjämning"));
    QCOMPARE(screen.Get<TEntryField>("AccountEdit4")->text(), QStringLiteral("2890"));
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QStringLiteral("2640"));
    QCOMPARE(screen.Get<TEntryField>("CompanyNameEdit")->text(), QStringLiteral("Fjällbäcken Konsult AB"));
    QCOMPARE(screen.Get<TEntryField>("OrganizationNumberEdit")->text(), QStringLiteral("556677-8899"));
    // isVisibleTo is relative to the tab, so the check holds even when that tab is not the current
    // one.
    QVERIFY(screen.Get<TEntryField>("UserNameEdit_Firstname")->isVisibleTo(screen.Get<QWidget>("TabSheet4")));
    QCOMPARE(screen.Get<TEntryField>("UserNameEdit_Firstname")->text(), QStringLiteral("Anna"));
    QCOMPARE(screen.Get<TEntryField>("UserNameEdit_Lastname")->text(), QStringLiteral("Svensson"));
    // A rate field takes at most 12 characters, and an account field takes 6.
    QCOMPARE(screen.Vat(3)->maxLength(), 12);
    QCOMPARE(screen.Get<TEntryField>("AccountEdit3")->maxLength(), 6);
}

void TestSettingsForm::storesTheFields()
{
    TScreen screen;
    TSettingsForm& form = *screen.Form;
    // The spy counts UserRenamed emissions from this point on.
    QSignalSpy renamed(&form, &TSettingsForm::UserRenamed);
    // Each click toggles a box: cost unit on, project off, attest before export on.
    QTest::mouseClick(screen.Get<QCheckBox>("cbKostnadsbarare"), Qt::LeftButton);
    QTest::mouseClick(screen.Get<QCheckBox>("cbProjekt"), Qt::LeftButton);
    QTest::mouseClick(screen.Get<QCheckBox>("cbKravattest"), Qt::LeftButton);
    screen.Vat(1)->setFocus();
    screen.Vat(1)->clear();
    // A negative rate is accepted.
    QTest::keyClicks(screen.Vat(1), QStringLiteral("-1"));
    QTest::keyClick(screen.Vat(1), Qt::Key_Return);   // Enter moves on
    QCOMPARE(QApplication::focusWidget(), screen.Vat(2));
    // Surrounding spaces are trimmed, so the rate is stored as 12.5.
    screen.Vat(2)->setText(QStringLiteral(" 12,5 "));
    screen.Get<TEntryField>("AccountEdit4")->setText(QStringLiteral("1930"));
    // Spaces around the first name are trimmed as well.
    screen.Get<TEntryField>("UserNameEdit_Firstname")->setText(QStringLiteral(" Anna-Karin "));
    // Apply stores the fields and keeps the form open, with no message.
    QTest::mouseClick(screen.Get<QPushButton>("ApplyButton"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(screen.Prompt.Texts().isEmpty());

    QVERIFY(GetSettingBool(QStringLiteral("INTERNAL_COSTUNIT"), false));
    QVERIFY(!GetSettingBool(QStringLiteral("INTERNAL_PROJECT"), true));
    QVERIFY(GetSettingBool(CompanySetting::AttestBeforeExport));
    QCOMPARE(VatRate(2), -1.0);
    QCOMPARE(VatRate(3), 12.5);
    // The missing code 5 was inserted on opening and updated here, nothing more.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_Vat")).toInt(), 5);
    // The field held 1930, yet the setting holds "2", not the typed number. Reopening still shows
    // 1930's name.
    QCOMPARE(GetSetting(QStringLiteral("CREDITACCOUNT"), QString()), QStringLiteral("2"));
    // The logged-in person's name and the stored row change together, and UserRenamed fires once.
    QCOMPARE(GetLoginPerson().FirstName, QStringLiteral("Anna-Karin"));
    QCOMPARE(Scalar(QStringLiteral("SELECT FirstName FROM expense_Persons WHERE Person_ID = 1")).toString(),
             QStringLiteral("Anna-Karin"));
    QCOMPARE(renamed.count(), 1);

    screen.Reopen();
    // The stored rates come back in the shown format: -1 and 12,5.
    QCOMPARE(screen.Vat(1)->text(), QStringLiteral("-1"));
    QCOMPARE(screen.Vat(2)->text(), QStringLiteral("12,5"));
    QVERIFY(screen.Get<QCheckBox>("cbKostnadsbarare")->isChecked());
    QCOMPARE(screen.Get<QLabel>("AccountLabel4")->text(), QStringLiteral("Företagskonto/checkkonto/affärskonto"));
}

void TestSettingsForm::emptiedAccountStoredAsEmptyText()
{
    TScreen screen;
    screen.Get<TEntryField>("AccountEdit3")->clear();
    QTest::mouseClick(screen.Get<QPushButton>("ApplyButton"), Qt::LeftButton);
    // After Apply, the setting row holds an empty text.
    QCOMPARE(Scalar(QStringLiteral("SELECT SettingValue FROM expense_Settings WHERE SettingName = 'ACCOUNTCODEDIFFACCOUNT'"))
                 .toString(),
             QString());
    // Read as an integer, the empty text gives 0 rather than the default -1.
    QCOMPARE(GetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), -1), 0);
    screen.Reopen();
    // On reopening, both the field and its label are empty.
    QCOMPARE(screen.Get<TEntryField>("AccountEdit3")->text(), QString());
    QCOMPARE(screen.Get<QLabel>("AccountLabel3")->text(), QString());
}

void TestSettingsForm::textsComeBackUnchanged()
{
    TScreen screen;
    // Apostrophes, double quotes, an ampersand and a semicolon must all come back as typed.
    const QString name = QStringLiteral("Kund's \"Åkeri\" & Söner; AB");
    const QString number = QStringLiteral("55'66\"77");
    screen.Get<TEntryField>("CompanyNameEdit")->setText(name);
    screen.Get<TEntryField>("OrganizationNumberEdit")->setText(number);
    screen.Get<TEntryField>("UserNameEdit_Lastname")->setText(QStringLiteral("Öberg-D'Åström"));
    QTest::mouseClick(screen.Get<QPushButton>("ApplyButton"), Qt::LeftButton);
    // The texts are checked after a fresh login and with a new form.
    Logout();
    Login(QStringLiteral("admin"), QStringLiteral("admin"));
    screen.Reopen();
    QCOMPARE(screen.Get<TEntryField>("CompanyNameEdit")->text(), name);
    QCOMPARE(screen.Get<TEntryField>("OrganizationNumberEdit")->text(), number);
    QCOMPARE(screen.Get<TEntryField>("UserNameEdit_Lastname")->text(), QStringLiteral("Öberg-D'Åström"));
}

void TestSettingsForm::vatKeysAreFiltered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The filter works on each keystroke: "2a5b" keeps 25, "12,5,6" keeps one comma, "-1-2" keeps
    // only the leading minus, and a typed point becomes the comma.
    QTest::newRow("letters dropped") << "2a5b" << "25";
    QTest::newRow("second comma dropped") << "12,5,6" << "12,56";
    QTest::newRow("minus only at the start") << "-1-2" << "-12";
    QTest::newRow("point is the decimal comma") << "12.5" << "12,5";
}

void TestSettingsForm::vatKeysAreFiltered()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TScreen screen;
    TEntryField* field = screen.Vat(0);
    // The field is focused and emptied first, so every key goes into an empty field.
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
}

void TestSettingsForm::badVatRateStoresNothing_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The field index counts from 0 while the message counts from 1. An empty field is named tom
    // without quotes; any other text is quoted.
    QTest::newRow("empty") << 2 << "" << "tom";
    // setText bypasses the key filter the way a paste would, so texts the filter never lets
    // through still reach the check.
    QTest::newRow("letters, as pasted") << 4 << "12,5x" << "\"12,5x\"";
    QTest::newRow("two commas, as pasted") << 0 << "1,2,3" << "\"1,2,3\"";
    QTest::newRow("a lone minus") << 1 << "-" << "\"-\"";
}

void TestSettingsForm::badVatRateStoresNothing()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TScreen screen;
    TSettingsForm& form = *screen.Form;
    screen.Get<QCheckBox>("cbKostnadsbarare")->setChecked(true);
    // All five rates are set to a valid 7 before one is spoiled, so exactly one field is bad.
    for (int i = 0; i < 5; ++i)
        screen.Vat(i)->setText(QStringLiteral("7"));
    screen.Vat(field)->setText(text);
    // Other changes are made so the checks below can show that nothing at all was stored.
    screen.Get<TEntryField>("CompanyNameEdit")->setText(QStringLiteral("Nytt namn AB"));
    // Another tab is left current to show that the refusal brings the rate tab back.
    screen.Get<QTabWidget>("PageControl1")->setCurrentWidget(screen.Get<QWidget>("TabSheet4"));
    QTest::mouseClick(screen.Get<QPushButton>("OkButton"), Qt::LeftButton);

    // There is exactly one Error message, and it starts with the rate's number and the bad text.
    // For "letters, as pasted" that is Momssats 5 är inte ett tal ("12,5x").
    QCOMPARE(screen.Prompt.Asked().size(), 1);
    QCOMPARE(screen.Prompt.Asked()[0].Kind, TMessageKind::Error);
    QVERIFY2(screen.Prompt.Texts()[0].startsWith(QStringLiteral("Momssats %1 är inte ett tal (%2).").arg(field + 1).arg(shown)),
             qPrintable(screen.Prompt.Texts()[0]));
    // The form stays open with the focus on the bad field.
    QVERIFY(form.isVisible());
    QCOMPARE(screen.Get<QTabWidget>("PageControl1")->currentWidget(), screen.Get<QWidget>("TabSheet1"));
    QCOMPARE(QApplication::focusWidget(), screen.Vat(field));
    // None of the other edits reached the database: cost unit is still off, the rates are still 25
    // and 15.556, and the company name is unchanged.
    QVERIFY(!GetSettingBool(QStringLiteral("INTERNAL_COSTUNIT"), false));
    QCOMPARE(VatRate(1), 25.0);
    QCOMPARE(VatRate(5), 15.556);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Fjällbäcken Konsult AB"));
}

void TestSettingsForm::accountFieldNamesOrPicks()
{
    TScreen screen;
    screen.Get<TEntryField>("AccountEdit5")->setFocus();
    screen.Get<TEntryField>("AccountEdit5")->clear();
    // The account field drops non-digits as they are typed.
    QTest::keyClicks(screen.Get<TEntryField>("AccountEdit5"), QStringLiteral("19x30"));
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QStringLiteral("1930"));
    QTest::keyClick(screen.Get<TEntryField>("AccountEdit5"), Qt::Key_Tab);
    QCOMPARE(screen.Get<QLabel>("AccountLabel5")->text(), QStringLiteral("Företagskonto/checkkonto/affärskonto"));
    // A number that is in the chart is named without opening the picker.
    QCOMPARE(screen.Prompt.AccountPicks(), 0);

    // A number that is not in the chart opens the picker; the picked number replaces it.
    screen.Prompt.AnswerAccount(9);
    screen.Get<TEntryField>("AccountEdit5")->setFocus();
    screen.Get<TEntryField>("AccountEdit5")->setText(QStringLiteral("4711"));
    QTest::keyClick(screen.Get<TEntryField>("AccountEdit5"), Qt::Key_Tab);
    QCOMPARE(screen.Prompt.AccountPicks(), 1);
    // The queued pick replaces 4711 with 5800, and the label follows.
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QStringLiteral("5800"));
    QCOMPARE(screen.Get<QLabel>("AccountLabel5")->text(), QStringLiteral("Resekostnader"));

    // A cancelled picker empties the field.
    screen.Get<TEntryField>("AccountEdit5")->setFocus();
    screen.Get<TEntryField>("AccountEdit5")->setText(QStringLiteral("4711"));
    QTest::keyClick(screen.Get<TEntryField>("AccountEdit5"), Qt::Key_Tab);
    // Nothing more is queued for the second picker, which is taken as cancelled.
    QCOMPARE(screen.Prompt.AccountPicks(), 2);
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QString());
    QCOMPARE(screen.Get<QLabel>("AccountLabel5")->text(), QString());
    // Neither picker produced a message.
    QVERIFY(screen.Prompt.Texts().isEmpty());
}

void TestSettingsForm::twoPersonsHideTheNameFields()
{
    TScreen screen;
    Exec(QStringLiteral("INSERT INTO expense_Persons (Person_ID, FirstName, LastName, Username, Password, State) "
                        "VALUES (2, 'Bo', 'Ek', 'bo', 'bo', 1)"));
    // The form is reopened so that it sees both persons.
    screen.Reopen();
    TSettingsForm& form = *screen.Form;
    QSignalSpy renamed(&form, &TSettingsForm::UserRenamed);
    // With two persons, the user's name label and fields are hidden.
    QVERIFY(!screen.Get<QLabel>("UserNameLabel")->isVisibleTo(screen.Get<QWidget>("TabSheet4")));
    QVERIFY(!screen.Get<TEntryField>("UserNameEdit_Firstname")->isVisibleTo(screen.Get<QWidget>("TabSheet4")));
    QVERIFY(!screen.Get<TEntryField>("UserNameEdit_Lastname")->isVisibleTo(screen.Get<QWidget>("TabSheet4")));
    // Text typed into the hidden field is not stored: no rename signal fires and Anna's name
    // stays.
    screen.Get<TEntryField>("UserNameEdit_Firstname")->setText(QStringLiteral("Någon"));
    QTest::mouseClick(screen.Get<QPushButton>("ApplyButton"), Qt::LeftButton);
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(Scalar(QStringLiteral("SELECT FirstName FROM expense_Persons WHERE Person_ID = 1")).toString(),
             QStringLiteral("Anna"));
}

void TestSettingsForm::buttonsCloseOrStay()
{
    TScreen screen;
    screen.Get<TEntryField>("CompanyNameEdit")->setText(QStringLiteral("Avbrutet AB"));
    // Cancel closes the form without storing.
    QTest::mouseClick(screen.Get<QPushButton>("CancelButton"), Qt::LeftButton);
    QVERIFY(!screen.Form->isVisible());
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Fjällbäcken Konsult AB"));
    screen.Reopen();
    screen.Get<TEntryField>("CompanyNameEdit")->setText(QStringLiteral("Sparat AB"));
    // OK stores the fields and closes the form.
    QTest::mouseClick(screen.Get<QPushButton>("OkButton"), Qt::LeftButton);
    QVERIFY(!screen.Form->isVisible());
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Sparat AB"));
}

void TestSettingsForm::helpOpensContext201()
{
    TScreen screen;
    // The help file is taken from the test company's distribution folder before the click.
    SetHelpFile(TTestCompany::DistDir() + QStringLiteral("/QVB.HLP"));
    QTest::mouseClick(screen.Get<QPushButton>("HelpButton"), Qt::LeftButton);
    // OpenHelpViewer returns the viewer the click opened, which shows topic 201.
    QVERIFY(OpenHelpViewer());
    QCOMPARE(OpenHelpViewer()->CurrentTopic(), QStringLiteral("201"));
    // The test frees the viewer it opened.
    delete OpenHelpViewer();
}

void TestSettingsForm::representationList()
{
    TScreen screen;
    screen.ShowPage("TabSheet2");
    // Representation types are listed by name.
    QCOMPARE(FirstColumn(screen.Get<QTreeWidget>("ReprListView")),
             (QStringList{"Enklare förtäring", "Extern representation", "Intern representation", "Måltid",
                          "Måltid, blandade momssatser", "Övrig representation"}));
    // The first type shows 12 in column 1 and 60 in column 2.
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(0)->text(1), QStringLiteral("12"));
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(0)->text(2), QStringLiteral("60"));
    // Delete stays disabled until a type is chosen.
    QVERIFY(!screen.Get<QToolButton>("DeleteReprSpeedButton")->isEnabled());
    screen.Choose(screen.Get<QTreeWidget>("ReprListView"), QStringLiteral("Intern representation"));
    QVERIFY(screen.Get<QToolButton>("DeleteReprSpeedButton")->isEnabled());

    // Deleting asks first; No keeps the type.
    screen.Prompt.Answer(TAnswer::No);
    QTest::mouseClick(screen.Get<QToolButton>("DeleteReprSpeedButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(),
             QStringList{"Är du säker på att du vill radera representationstypen 'Intern representation'?"});
    QCOMPARE(screen.Prompt.Asked().front().Default, std::optional<TAnswer>(TAnswer::No));   // a hurried Enter keeps it
    // Six types remain after the No.
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItemCount(), 6);
    screen.Prompt.Answer(TAnswer::Yes);
    QTest::mouseClick(screen.Get<QToolButton>("DeleteReprSpeedButton"), Qt::LeftButton);
    QCOMPARE(FirstColumn(screen.Get<QTreeWidget>("ReprListView")),
             (QStringList{"Enklare förtäring", "Extern representation", "Måltid", "Måltid, blandade momssatser",
                          "Övrig representation"}));
    // The deleted row leaves nothing chosen, so delete is disabled again.
    QVERIFY(!screen.Get<QToolButton>("DeleteReprSpeedButton")->isEnabled());

    // "Avbryt" keeps the deletion.
    QTest::mouseClick(screen.Get<QPushButton>("CancelButton"), Qt::LeftButton);
    // The table holds five types, because the deletion was already stored when Cancel was clicked.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_RepresentationTypes")).toInt(), 5);
}

void TestSettingsForm::representationDeleteRefusedWhenUsed()
{
    TScreen screen;
    // Purchase 4 already uses a type, so choosing Extern representation leaves delete disabled.
    Exec(QStringLiteral("UPDATE expense_PurchaseRegistrations SET fkRepresentationTypeID = 1 WHERE PurchaseRegistration_ID = 4"));
    screen.ShowPage("TabSheet2");
    screen.Choose(screen.Get<QTreeWidget>("ReprListView"), QStringLiteral("Extern representation"));
    QVERIFY(!screen.Get<QToolButton>("DeleteReprSpeedButton")->isEnabled());
    // A type that a purchase takes into use after it was chosen is refused as well.
    screen.Choose(screen.Get<QTreeWidget>("ReprListView"), QStringLiteral("Intern representation"));
    QVERIFY(screen.Get<QToolButton>("DeleteReprSpeedButton")->isEnabled());
    // Purchase 5 takes Intern representation into use after it was chosen, so the click checks
    // again and refuses with an Information message.
    Exec(QStringLiteral("UPDATE expense_PurchaseRegistrations SET fkRepresentationTypeID = 2 WHERE PurchaseRegistration_ID = 5"));
    QTest::mouseClick(screen.Get<QToolButton>("DeleteReprSpeedButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{"Representationstypen används och kan inte raderas."});
    QCOMPARE(screen.Prompt.Asked()[0].Kind, TMessageKind::Information);
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItemCount(), 6);
}

void TestSettingsForm::representationNewAndEdit()
{
    TScreen screen;
    screen.ShowPage("TabSheet2");
    // The returned editor is the one the buttons open, and WhenShown runs the action once it is
    // showing.
    TEditRepresentationTypeForm& editor = EditRepresentationTypeForm();
    WhenShown(editor, [&] {
        // A new type starts with an empty name.
        QCOMPARE(editor.Representation_NameEdit->text(), QString());
        editor.Representation_NameEdit->setText(QStringLiteral("Personalfest"));
        editor.Representation_MaxAmountEdit->setText(QStringLiteral("180"));
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QTest::mouseClick(screen.Get<QToolButton>("NewReprSpeedButton"), Qt::LeftButton);
    // Seven rows in name order put Personalfest at index 5, after "Måltid, blandade momssatser"
    // and before "Övrig representation".
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItemCount(), 7);
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(5)->text(0), QStringLiteral("Personalfest"));
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(5)->text(2), QStringLiteral("180"));

    // Edit acts on the chosen row; a double click does the same.
    WhenShown(editor, [&] {
        QCOMPARE(editor.Representation_NameEdit->text(), QStringLiteral("Personalfest"));
        editor.Representation_NameEdit->setText(QStringLiteral("Julfest"));
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    // Row 5 is Personalfest. Its centre, in viewport coordinates, is clicked once to choose it and
    // then double-clicked to open the editor.
    const QPoint row = screen.Get<QTreeWidget>("ReprListView")->visualItemRect(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(5)).center();
    QTest::mouseClick(screen.Get<QTreeWidget>("ReprListView")->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(screen.Get<QTreeWidget>("ReprListView")->viewport(), Qt::LeftButton, {}, row);
    // Renamed to Julfest, the type sorts to index 3, after Intern representation.
    QCOMPARE(screen.Get<QTreeWidget>("ReprListView")->topLevelItem(3)->text(0), QStringLiteral("Julfest"));
    // The rename updates the existing row rather than adding one.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_RepresentationTypes WHERE RepresentationTypeName = 'Julfest'"))
                 .toInt(),
             1);

    // Nothing chosen: edit does nothing.
    screen.Get<QTreeWidget>("ReprListView")->clearSelection();
    // With no row chosen, the edit button opens nothing.
    QTest::mouseClick(screen.Get<QToolButton>("EditReprSpeedButton"), Qt::LeftButton);
    QVERIFY(!editor.isVisible());
}

void TestSettingsForm::accountListsOwnCodingAndChart()
{
    TScreen screen;
    screen.ShowPage("TabSheet3");
    // The account page starts on Egen kontering.
    QCOMPARE(screen.Get<QComboBox>("AccountTypeComboBox")->currentText(), QStringLiteral("Egen kontering"));
    QStringList ownCoding = FirstColumn(screen.Get<QTreeWidget>("COAListView"));
    // The list is sorted before comparing, so its own order does not matter.
    ownCoding.sort();
    QCOMPARE(ownCoding, (QStringList{"5611", "5800", "5831", "5842", "6110", "6212", "6540"}));
    // Column 2 shows the VAT rate, which is 25 for 5611.
    QCOMPARE(screen.Get<QTreeWidget>("COAListView")->findItems(QStringLiteral("5611"), Qt::MatchExactly).value(0)->text(2),
             QStringLiteral("25"));
    QVERIFY(!screen.Get<QToolButton>("DeleteCOASpeedButton")->isEnabled());

    screen.Get<QComboBox>("AccountTypeComboBox")->setFocus();
    // Down in the combo switches to Kontoplan, the whole chart of 18 accounts, and moves the focus
    // to the list.
    QTest::keyClick(screen.Get<QComboBox>("AccountTypeComboBox"), Qt::Key_Down);
    QCOMPARE(screen.Get<QComboBox>("AccountTypeComboBox")->currentText(), QStringLiteral("Kontoplan"));
    QCOMPARE(screen.Get<QTreeWidget>("COAListView")->topLevelItemCount(), 18);
    QCOMPARE(QApplication::focusWidget(), screen.Get<QTreeWidget>("COAListView"));

    // Each showing of the page starts with "Egen kontering" again.
    screen.ShowPage("TabSheet1");
    // Leaving the tab and coming back shows Egen kontering's 7 accounts again.
    screen.ShowPage("TabSheet3");
    QCOMPARE(screen.Get<QTreeWidget>("COAListView")->topLevelItemCount(), 7);
}

void TestSettingsForm::accountNewPresetAndDuplicate()
{
    TScreen screen;
    screen.ShowPage("TabSheet3");
    TEditChartOfAccountForm& editor = EditChartOfAccountForm();
    WhenShown(editor, [&] {
        // A new account opened from Egen kontering has the own-coding box preset.
        QVERIFY(editor.CustomAccountCodeCheckBox->isChecked());
        editor.AccountNumberEdit->setText(QStringLiteral("5800"));
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
        // Refused: the dialog stays open with the number to correct.
        QVERIFY(editor.isVisible());
        QCOMPARE(screen.Prompt.Texts(), QStringList{"Kontonummer 5800 finns redan i kontoplanen (Resekostnader)."});
        // The first save was refused because 5800 exists; a free number and a name are entered for
        // the second save.
        editor.AccountNumberEdit->setText(QStringLiteral("5890"));
        editor.AccountNameEdit->setText(QStringLiteral("Övriga resekostnader"));
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QTest::mouseClick(screen.Get<QToolButton>("NewCOASpeedButton"), Qt::LeftButton);
    QVERIFY(FirstColumn(screen.Get<QTreeWidget>("COAListView")).contains(QStringLiteral("5890")));
    // The refused 5800 was not stored a second time.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_ChartOfAccounts WHERE AccountNumber = 5800")).toInt(), 1);

    // From "Kontoplan" the new account belongs to the ordinary chart.
    screen.Get<QComboBox>("AccountTypeComboBox")->setCurrentIndex(1);
    WhenShown(editor, [&] {
        // Opened from Kontoplan, the box starts unchecked.
        QVERIFY(!editor.CustomAccountCodeCheckBox->isChecked());
        editor.AccountNumberEdit->setText(QStringLiteral("1510"));
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QTest::mouseClick(screen.Get<QToolButton>("NewCOASpeedButton"), Qt::LeftButton);
    // The whole chart now lists 20 accounts: the demo's 18 plus 5890 and 1510.
    QCOMPARE(screen.Get<QTreeWidget>("COAListView")->topLevelItemCount(), 20);
    // The new chart account has exactly one group relation row.
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_AccountGroupChartOfAccountRelation r "
                                   "JOIN expense_ChartOfAccounts a ON a.ChartOfAccount_ID = r.fkAccountNumber "
                                   "WHERE a.AccountNumber = 1510")).toInt(),
             1);
}

void TestSettingsForm::accountDeleteAndCancelKeepsIt()
{
    TScreen screen;
    screen.ShowPage("TabSheet3");
    screen.Get<QComboBox>("AccountTypeComboBox")->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which fires only for a user's choice, so it
    // is emitted here to make the list show Kontoplan.
    emit screen.Get<QComboBox>("AccountTypeComboBox")->activated(1);
    // 6071 is the deduction account of a representation type.
    screen.Choose(screen.Get<QTreeWidget>("COAListView"), QStringLiteral("6071"));
    QVERIFY(!screen.Get<QToolButton>("DeleteCOASpeedButton")->isEnabled());
    // An account that is taken into use after it was chosen is refused as well.
    screen.Choose(screen.Get<QTreeWidget>("COAListView"), QStringLiteral("6540"));
    QVERIFY(screen.Get<QToolButton>("DeleteCOASpeedButton")->isEnabled());
    // Account code 5 is changed after 6540 was chosen, so the delete click checks again and
    // refuses.
    Exec(QStringLiteral("UPDATE expense_AccountCodes SET fkAccountNumber = 16 WHERE AccountCode_ID = 5"));
    QTest::mouseClick(screen.Get<QToolButton>("DeleteCOASpeedButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{"Kontot används och kan inte raderas."});
    // Account code 5 is put back, which frees 6540.
    Exec(QStringLiteral("UPDATE expense_AccountCodes SET fkAccountNumber = 14 WHERE AccountCode_ID = 5"));

    // Reset clears the recorded texts before the second attempt.
    screen.Prompt.Reset();
    screen.Choose(screen.Get<QTreeWidget>("COAListView"), QStringLiteral("6540"));
    QVERIFY(screen.Get<QToolButton>("DeleteCOASpeedButton")->isEnabled());
    screen.Prompt.Answer(TAnswer::Yes);
    QTest::mouseClick(screen.Get<QToolButton>("DeleteCOASpeedButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{"Är du säker på att du vill radera kontot '6540'?"});
    // The question defaults to No.
    QCOMPARE(screen.Prompt.Asked().front().Default, std::optional<TAnswer>(TAnswer::No));
    QVERIFY(!FirstColumn(screen.Get<QTreeWidget>("COAListView")).contains(QStringLiteral("6540")));
    // Cancel does not undo the deletion: the table no longer holds 6540.
    QTest::mouseClick(screen.Get<QPushButton>("CancelButton"), Qt::LeftButton);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_ChartOfAccounts WHERE AccountNumber = 6540")).toInt(), 0);
}

void TestSettingsForm::chosenAccountsChangeInOneStep()
{
    TScreen screen;
    QTreeWidget* list = screen.Get<QTreeWidget>("COAListView");
    screen.ShowPage("TabSheet3");
    // Setting a VAT rate needs chosen rows.
    QVERIFY(!screen.Get<QPushButton>("SetVatButton")->isEnabled());
    screen.Get<QComboBox>("AccountTypeComboBox")->setFocus();
    QTest::keyClick(screen.Get<QComboBox>("AccountTypeComboBox"), Qt::Key_Down);   // "Kontoplan"
    QCOMPARE(QApplication::focusWidget(), list);

    // Three rows by the keyboard, then the second rate for all of them.
    QTest::keyClick(list, Qt::Key_Home);
    // Home and two Shift+Down choose the first three rows.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    const QStringList chosen = ChosenRows(list);
    QCOMPARE(chosen, FirstColumn(list).mid(0, 3));
    // Tab leads from the list to the rate combo, where Down picks the second rate, 12, stored as
    // VAT code 2. A further Tab reaches the button that Space clicks.
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen.Get<QComboBox>("SelectedVatCombo"));
    QTest::keyClick(screen.Get<QComboBox>("SelectedVatCombo"), Qt::Key_Down);
    QCOMPARE(screen.Get<QComboBox>("SelectedVatCombo")->currentText(), QStringLiteral("12"));
    QTest::keyClick(screen.Get<QComboBox>("SelectedVatCombo"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    for (const QString& number : chosen)
        QCOMPARE(VatOfAccount(number.toInt()), 2);
    QCOMPARE(ChosenRows(list), chosen);   // still chosen for the next change
    // After the change, the focus is back on the list.
    QCOMPARE(QApplication::focusWidget(), list);
    // Column 2 shows the new rate.
    QCOMPARE(list->findItems(chosen[0], Qt::MatchExactly).value(0)->text(2), QStringLiteral("12"));

    // The whole chart becomes own-coding accounts with Ctrl+A and Alt+J.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A chooses all 18 rows.
    QCOMPARE(ChosenRows(list).size(), 18);
    QTest::keyClick(list, Qt::Key_J, Qt::AltModifier);
    QTRY_COMPARE(GroupRows(), 0);   // a mnemonic clicks the button as a key press does, on its release

    // Back in the "Egen kontering" list, two of them go back to the chart with Alt+N.
    screen.Get<QComboBox>("AccountTypeComboBox")->setFocus();
    QTest::keyClick(screen.Get<QComboBox>("AccountTypeComboBox"), Qt::Key_Up);
    // Egen kontering now lists all 18 accounts.
    QCOMPARE(list->topLevelItemCount(), 18);
    QTest::keyClick(list, Qt::Key_End);
    // End and Shift+Up choose the last two rows.
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    const QStringList moved = ChosenRows(list);
    QCOMPARE(moved.size(), 2);
    QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
    // The two accounts get relation rows again and leave the own-coding list, which drops to 16.
    QTRY_COMPARE(GroupRows(), 2);
    QCOMPARE(list->topLevelItemCount(), 16);
    QVERIFY(!FirstColumn(list).contains(moved[0]) && !FirstColumn(list).contains(moved[1]));
    // With its chosen rows gone from the list, the button is disabled.
    QVERIFY(!screen.Get<QPushButton>("SetOwnCodingButton")->isEnabled());
    QVERIFY(screen.Prompt.Texts().isEmpty());
}

void TestSettingsForm::chosenAccountsChangeAllOrNothing()
{
    TScreen screen;
    screen.ShowPage("TabSheet3");
    // This is 5611's VAT code before the failed change.
    const int fuelVat = VatOfAccount(5611);
    // The second account of the change cannot be written.
    Exec(QStringLiteral("CREATE TRIGGER refuse_5800 BEFORE UPDATE ON expense_ChartOfAccounts "
                        "WHEN NEW.AccountNumber = 5800 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    screen.Choose(screen.Get<QTreeWidget>("COAListView"), QStringLiteral("5611"));
    QTreeWidgetItem* travel = screen.Get<QTreeWidget>("COAListView")->findItems(QStringLiteral("5800"), Qt::MatchExactly).value(0);
    // Ctrl-click adds 5800 to the already chosen 5611.
    QTest::mouseClick(screen.Get<QTreeWidget>("COAListView")->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      screen.Get<QTreeWidget>("COAListView")->visualItemRect(travel).center());
    QCOMPARE(ChosenRows(screen.Get<QTreeWidget>("COAListView")).size(), 2);
    screen.Get<QComboBox>("SelectedVatCombo")->setCurrentIndex(3);
    QTest::mouseClick(screen.Get<QPushButton>("SetVatButton"), Qt::LeftButton);
    // The failure is reported as a single Error message.
    QCOMPARE(screen.Prompt.Asked().size(), 1);
    QCOMPARE(screen.Prompt.Asked()[0].Kind, TMessageKind::Error);
    // 5611 keeps its rate, so the failure on 5800 leaves no part of the change stored.
    QCOMPARE(VatOfAccount(5611), fuelVat);
}

void TestSettingsForm::importChartFromSIE()
{
    // After the import the chart lists only the two imported accounts, so the template company's
    // list starts empty.
    TScreen screen(TTestCompany::TSource::Template);
    screen.ShowPage("TabSheet3");
    QCOMPARE(screen.Get<QPushButton>("ImportCOAButton")->text(), QStringLiteral("Importera kontoplan..."));
    const QString path = screen.Company.Folder() + QStringLiteral("export.se");
    // The SIE file is written in PC8 with CRLF line ends. #FNAMN carries the company name, and
    // each #KONTO carries an account number and name.
    WriteFile(path, ToPC8(QStringLiteral("#FLAGGA 0\r\n#SIETYP 1\r\n#FNAMN \"Åkeri AB\"\r\n"
                                         "#KONTO 1930 \"Bank\"\r\n#KONTO 2640 \"Ingående moms\"\r\n")));
    // The file name and two Yes answers are queued before the click, since the file dialog and
    // questions come while the click is handled.
    screen.Prompt.AnswerFileName(path);
    screen.Prompt.Answer(TAnswer::Yes);
    screen.Prompt.Answer(TAnswer::Yes);
    QTest::mouseClick(screen.Get<QPushButton>("ImportCOAButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts().last(), QStringLiteral("2 konton har lagts till i kontoplanen."));
    // The import fills the company name field from #FNAMN, and OK below stores it.
    QCOMPARE(screen.Get<TEntryField>("CompanyNameEdit")->text(), QStringLiteral("Åkeri AB"));
    // Imported accounts belong to the ordinary chart, which the list now shows.
    QCOMPARE(screen.Get<QComboBox>("AccountTypeComboBox")->currentText(), QStringLiteral("Kontoplan"));
    QCOMPARE(FirstColumn(screen.Get<QTreeWidget>("COAListView")), (QStringList{"1930", "2640"}));
    QTest::mouseClick(screen.Get<QPushButton>("OkButton"), Qt::LeftButton);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Åkeri AB"));

    // A cancelled file dialog does nothing.
    screen.Reopen();
    screen.Prompt.Reset();
    screen.ShowPage("TabSheet3");
    QTest::mouseClick(screen.Get<QPushButton>("ImportCOAButton"), Qt::LeftButton);
    // With no file name queued, nothing is asked or reported.
    QVERIFY(screen.Prompt.Texts().isEmpty());
}

void TestSettingsForm::importShowsAndProposes()
{
    TScreen screen;
    // A company without an incoming-VAT account, although its chart has 2640.
    SetSetting(QStringLiteral("INCOMINGVAT"), QString());
    screen.Reopen();
    QTreeWidget* list = screen.Get<QTreeWidget>("COAListView");
    screen.ShowPage("TabSheet3");
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QString());
    // This name is wider than the list's name column.
    const QString longName = QStringLiteral("Förutbetalda kostnader och upplupna intäkter för leasing av "
                                            "personbilar och andra transportmedel");
    const QString path = screen.Company.Folder() + QStringLiteral("kontoplan.se");
    // 1930 is already in the demo chart, so only 1790 and 2641 are added.
    WriteFile(path, ToPC8(QStringLiteral("#FLAGGA 0\r\n#SIETYP 1\r\n#KONTO 1930 \"Bank\"\r\n"
                                         "#KONTO 1790 \"%1\"\r\n#KONTO 2641 \"Debiterad ingående moms\"\r\n")
                              .arg(longName)));
    screen.Prompt.AnswerFileName(path);
    screen.Prompt.Answer(TAnswer::Yes);
    screen.Prompt.Answer(TAnswer::Yes);
    QTest::mouseClick(screen.Get<QPushButton>("ImportCOAButton"), Qt::LeftButton);
    // mid(1) skips the first recorded text. Next come the proposal to fill the missing
    // incoming-VAT account with 2640 and then the count of added accounts.
    QCOMPARE(screen.Prompt.Texts().mid(1), (QStringList{"Inställningarna saknar konton som kontoplanen har:\r\n"
                                                        "Ingående moms: 2640  Ingående moms\r\nVill du använda dem?",
                                                        "2 konton har lagts till i kontoplanen."}));
    // The field shows what the import set, so that "Spara" keeps it.
    QCOMPARE(screen.Get<TEntryField>("AccountEdit5")->text(), QStringLiteral("2640"));
    QCOMPARE(screen.Get<QLabel>("AccountLabel5")->text(), QStringLiteral("Ingående moms"));

    // The whole chart, the new accounts chosen and the first of them focused.
    QCOMPARE(screen.Get<QComboBox>("AccountTypeComboBox")->currentText(), QStringLiteral("Kontoplan"));
    // 20 rows: the demo's 18 plus the two added.
    QCOMPARE(list->topLevelItemCount(), 20);
    QStringList added = ChosenRows(list);
    added.sort();
    // Only the added accounts are chosen; they are sorted because the display order is the list's
    // own.
    QCOMPARE(added, (QStringList{"1790", "2641"}));
    QCOMPARE(QApplication::focusWidget(), list);
    // With rows chosen, a VAT rate can be set at once.
    QVERIFY(screen.Get<QPushButton>("SetVatButton")->isEnabled());

    // The long name is all there to read: it wraps within its column.
    QTreeWidgetItem* longRow = list->findItems(QStringLiteral("1790"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* shortRow = list->findItems(QStringLiteral("1930"), Qt::MatchExactly).value(0);
    // The name is wider than column 1, yet its row is at least twice as tall as a one-line row, so
    // the text wraps instead of being cut.
    QVERIFY(list->fontMetrics().horizontalAdvance(longName) > list->columnWidth(1));
    QVERIFY2(list->visualItemRect(longRow).height() >= 2 * list->visualItemRect(shortRow).height(),
             qPrintable(QString::number(list->visualItemRect(longRow).height())));

    // Enter opens the editor on the focused account.
    TEditChartOfAccountForm& editor = EditChartOfAccountForm();
    QString edited;
    WhenShown(editor, [&] {
        edited = editor.AccountNumberEdit->text();
        // Button2 closes the editor; only the shown number matters here.
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    // The editor showed the list's current row, which is one of the added accounts.
    QCOMPARE(edited, list->currentItem()->text(0));
    QVERIFY(added.contains(edited));
    QTest::mouseClick(screen.Get<QPushButton>("OkButton"), Qt::LeftButton);
    // After OK the setting holds 3 for 2640; like CREDITACCOUNT, it is not the typed number.
    QCOMPARE(GetSettingInt(QStringLiteral("INCOMINGVAT"), 0), 3);
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
