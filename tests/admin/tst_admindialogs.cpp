// The dialogs that live for the whole run, the account picker reached through
// them, and the editors of accounts and representation types, driven through
// their widgets with the prompt seam answering.
#include "AdminDialogsUnit.h"
#include "ChartOfAccount_Class.h"
#include "CompanyQueries.h"
#include "DialogDriver.h"
#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "EntryFieldsUnit.h"
#include "ErrorUnit.h"
#include "GuiPromptUnit.h"
#include "QueryUnit.h"
#include "RepresentationType_Class.h"
#include "ScriptedPrompt.h"
#include "SelectAccountFormUnit.h"
#include "TestCompany.h"
#include "ValdronaGuiUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// hasFocus only turns true once the widget's window is active, so the window is activated first,
// and QTRY_VERIFY retries until the focus has arrived.
void Focus(QWidget* widget)
{
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

// Leaves a field with Tab, as a person does.
void Leave(QWidget* field)
{
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// Modal dialogs are driven from inside their Execute through WhenShown, and TScriptedPrompt
// collects every message that would otherwise be shown as a box.
class TestAdminDialogs : public QObject {
    Q_OBJECT
private slots:
    void dialogsLiveWhileTheirOwnerLives();
    void guiPromptPicksWithThePicker();

    void accountEditorPrepare_data();
    void accountEditorPrepare();
    void accountEditorStoresTheFields();
    void accountEditorKeepsNoVatCode();
    void accountEditorKeysAndLimits();
    void accountEditorRefusesDuplicateNumber_data();
    void accountEditorRefusesDuplicateNumber();
    void accountTextsComeBackUnchanged();

    void representationEditorKeepsVatCode();
    void representationEditorUnknownAccount();
    void representationEditorStoresTheFields();
};

void TestAdminDialogs::dialogsLiveWhileTheirOwnerLives()
{
    const TTestCompany company;
    // While no TAdminDialogs is alive, asking for one of the dialogs throws EError.
    QVERIFY_THROWS_EXCEPTION(EError, SelectAccountForm());
    QPointer<TSelectAccountForm> picker;
    {
        QWidget mainWindow;
        // TAdminDialogs makes all three dialogs children of the window it is given, so they are
        // deleted with that window when the block closes; the QPointer then turns null and asking
        // again throws.
        const TAdminDialogs dialogs(&mainWindow);
        picker = &SelectAccountForm();
        QCOMPARE(picker->parentWidget(), &mainWindow);
        QCOMPARE(&SelectAccountForm(), picker.data());   // the same dialog every time
        QCOMPARE(EditChartOfAccountForm().parentWidget(), &mainWindow);
        QCOMPARE(EditRepresentationTypeForm().parentWidget(), &mainWindow);
    }
    QVERIFY(picker.isNull());
    QVERIFY_THROWS_EXCEPTION(EError, EditChartOfAccountForm());
}

void TestAdminDialogs::guiPromptPicksWithThePicker()
{
    const TTestCompany company;
    TGuiPrompt prompt;
    // With PickAccountWithForm installed, SelectAccount goes through the real picker dialog
    // instead of a scripted answer; the dialogs are built here without a parent window.
    prompt.SetAccountPicker(PickAccountWithForm);
    const TAdminDialogs dialogs(nullptr);
    TSelectAccountForm& picker = SelectAccountForm();
    // The lambda runs once the picker is shown modally; Return on the list reaches the default
    // button and accepts the row of 5800.
    WhenShown(picker, [&] {
        QTreeWidgetItem* item = picker.COAListView->findItems(QStringLiteral("5800"), Qt::MatchExactly).value(0);
        picker.COAListView->setCurrentItem(item);
        QTest::keyClick(picker.COAListView, Qt::Key_Return);   // the default button
    });
    // With false, SelectAccount returns the chosen account's number rather than its key.
    QCOMPARE(SelectAccount(false), 5800);
}

void TestAdminDialogs::accountEditorPrepare_data()
{
    QTest::addColumn<int>("accountId");
    QTest::addColumn<bool>("preset");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("vatPosition");
    // For a new account (key 0) the own-coding box follows the preset; for a stored one it follows
    // the account: key 6 (5410) stays unticked and key 9 (5800) ticked, and key 9's VAT shows at
    // position 2.
    QTest::newRow("new account, preset on") << 0 << true << true << "" << 0;
    QTest::newRow("new account, preset off") << 0 << false << false << "" << 0;
    QTest::newRow("group 1 account whatever the preset") << 6 << true << false << "5410" << 0;
    QTest::newRow("own-coding account whatever the preset") << 9 << false << true << "5800" << 2;
}

void TestAdminDialogs::accountEditorPrepare()
{
    QFETCH(int, accountId);
    QFETCH(bool, preset);
    QFETCH(bool, checked);
    QFETCH(QString, number);
    QFETCH(int, vatPosition);
    const TTestCompany company;
    TEditChartOfAccountForm editor;
    TChartOfAccount account;
    account.LoadById(accountId);
    editor.Prepare(account, preset);
    editor.show();
    QCOMPARE(editor.CustomAccountCodeCheckBox->isChecked(), checked);
    QCOMPARE(editor.AccountNumberEdit->text(), number);
    // Save is enabled only while the number field has text, so a new account opens with it
    // disabled.
    QCOMPARE(editor.SaveButton->isEnabled(), !number.isEmpty());
    QCOMPARE(editor.COA_VatCombo->count(), 4);
    QCOMPARE(editor.COA_VatCombo->currentIndex(), vatPosition);
    // The number field takes the focus when the editor opens.
    QCOMPARE(editor.focusWidget(), editor.AccountNumberEdit);
}

void TestAdminDialogs::accountEditorStoresTheFields()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    TEditChartOfAccountForm editor;
    TChartOfAccount account;
    // The lambda runs while Execute shows the editor modally, so the typed keys pass the editor's
    // own key and leave handlers.
    WhenShown(editor, [&] {
        QTest::keyClicks(editor.AccountNumberEdit, QStringLiteral("6250"));
        QVERIFY(editor.SaveButton->isEnabled());
        Leave(editor.AccountNumberEdit);
        QTest::keyClicks(editor.AccountNameEdit, QStringLiteral("Porto"));
        Leave(editor.AccountNameEdit);
        // The sort order is copied from the name, and Tab passes it by.
        QCOMPARE(editor.SortOrderEdit->text(), QStringLiteral("Porto"));
        // Tab from the name field skips the sort order field and lands on the VAT combo.
        QVERIFY(editor.COA_VatCombo->hasFocus());
        // Position 1 is stored as VAT key 2, as checked below.
        editor.COA_VatCombo->setCurrentIndex(1);
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    // Execute returns true after Save and writes the fields into the account; only account.Save()
    // writes it to the database.
    QVERIFY(editor.Execute(account, true));
    QCOMPARE(account.AccountNumber, 6250);
    QCOMPARE(account.AccountName, QStringLiteral("Porto"));
    QCOMPARE(account.SortOrder, QStringLiteral("Porto"));
    QCOMPARE(account.fkVatID, 2);
    account.Save();
    TChartOfAccount stored;
    QCOMPARE(stored.FindByAccountNumber(QStringLiteral("6250")), account.Id);
    // The preset true given to Execute left the own-coding box ticked, so the stored account
    // counts as an own account.
    QVERIFY(stored.IsOwnAccount());

    // A sort order of its own is kept; "Avbryt" leaves the account as it was.
    WhenShown(editor, [&] {
        editor.SortOrderEdit->setText(QStringLiteral("Frakt"));
        // The name field is focused before its text changes so that Tab really leaves it and its
        // leave handling runs.
        Focus(editor.AccountNameEdit);
        editor.AccountNameEdit->setText(QStringLiteral("Porto och frakt"));
        Leave(editor.AccountNameEdit);
        QCOMPARE(editor.SortOrderEdit->text(), QStringLiteral("Frakt"));
        QTest::mouseClick(editor.Button2, Qt::LeftButton);
    });
    // Button2 rejects the dialog: Execute returns false and the account keeps its name.
    QVERIFY(!editor.Execute(account, true));
    QCOMPARE(account.AccountName, QStringLiteral("Porto"));
}

// An account stored without a VAT code shows no rate, and saving it unchanged
// leaves it without one instead of booking the first rate's VAT on it.
void TestAdminDialogs::accountEditorKeepsNoVatCode()
{
    const TTestCompany company;
    // Key 9 loses its VAT code in the table so the editor starts with none.
    Exec(QStringLiteral("UPDATE expense_ChartOfAccounts SET fkVatID = NULL WHERE ChartOfAccount_ID = 9"));
    TEditChartOfAccountForm editor;
    TChartOfAccount account;
    account.LoadById(9);
    WhenShown(editor, [&] {
        // No rate is selected (index -1) rather than the first one.
        QCOMPARE(editor.COA_VatCombo->currentIndex(), -1);
        QCOMPARE(editor.COA_VatCombo->currentText(), QString());
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QVERIFY(editor.Execute(account, false));
    account.Save();
    QVERIFY(Scalar(QStringLiteral("SELECT fkVatID FROM expense_ChartOfAccounts WHERE ChartOfAccount_ID = 9")).isNull());

    // A rate chosen is stored.
    account.LoadById(9);
    WhenShown(editor, [&] {
        // Position 2 is stored as VAT key 3.
        editor.COA_VatCombo->setCurrentIndex(2);
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QVERIFY(editor.Execute(account, false));
    account.Save();
    QCOMPARE(Scalar(QStringLiteral("SELECT fkVatID FROM expense_ChartOfAccounts WHERE ChartOfAccount_ID = 9")).toInt(), 3);
}

void TestAdminDialogs::accountEditorKeysAndLimits()
{
    const TTestCompany company;
    TEditChartOfAccountForm editor;
    TChartOfAccount account;
    // Prepare and show without Execute keep the editor non-modal, so the test goes on driving it
    // directly.
    editor.Prepare(account, false);
    editor.show();
    Focus(editor.AccountNumberEdit);
    // The number field takes only digits: "12a-3,4" becomes "1234".
    QTest::keyClicks(editor.AccountNumberEdit, QStringLiteral("12a-3,4"));
    QCOMPARE(editor.AccountNumberEdit->text(), QStringLiteral("1234"));
    editor.AccountNumberEdit->clear();
    QVERIFY(!editor.SaveButton->isEnabled());
    QTest::keyClicks(editor.AccountNumberEdit, QStringLiteral("1234567890"));
    // At most nine digits are kept; the tenth is dropped.
    QCOMPARE(editor.AccountNumberEdit->text(), QStringLiteral("123456789"));
    Focus(editor.AccountNameEdit);
    QTest::keyClicks(editor.AccountNameEdit, QString(101, u'x'));
    // The name field holds at most 100 characters, so the 101st is dropped.
    QCOMPARE(editor.AccountNameEdit->text().size(), 100);
}

void TestAdminDialogs::accountEditorRefusesDuplicateNumber_data()
{
    QTest::addColumn<int>("accountId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Key 0 is a new account; typing 1930 names the account that already holds that number.
    QTest::newRow("new account with a used number")
        << 0 << "1930" << "Kontonummer 1930 finns redan i kontoplanen (Företagskonto/checkkonto/affärskonto).";
    // Key 9 (5800) renumbered as "05831" is compared as the number 5831, so the leading zero does
    // not hide the duplicate.
    QTest::newRow("stored account renumbered onto another")
        << 9 << "05831" << "Kontonummer 5831 finns redan i kontoplanen (Kost och logi i Sverige).";
    // Pasted letters pass the key filter and are refused only when saving.
    QTest::newRow("pasted letters") << 0 << "12ab" << "Kontonumret får bara innehålla siffror.";
}

void TestAdminDialogs::accountEditorRefusesDuplicateNumber()
{
    QFETCH(int, accountId);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const TTestCompany company;
    TScriptedPrompt prompt;
    TEditChartOfAccountForm editor;
    TChartOfAccount account;
    account.LoadById(accountId);
    const int numberBefore = account.AccountNumber;
    editor.Prepare(account, true);
    editor.show();
    editor.AccountNumberEdit->setText(typed);   // as pasted: the key filter is not asked
    // Focus is moved away so that the check below shows the refused save putting it back on the
    // number field.
    Focus(editor.AccountNameEdit);
    QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList{message});
    QCOMPARE(prompt.Asked().value(0).Kind, TMessageKind::Warning);
    // A refused save leaves the dialog open and unaccepted and does not change the account's
    // number.
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QVERIFY(editor.AccountNumberEdit->hasFocus());
    QCOMPARE(account.AccountNumber, numberBefore);

    // Its own number is no duplicate.
    prompt.Reset();
    // A stored account gets its own number back; a new account gets 7010, which no account of the
    // test company uses, so both saves are accepted.
    editor.AccountNumberEdit->setText(numberBefore ? QString::number(numberBefore) : QStringLiteral("7010"));
    QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    QVERIFY(prompt.Texts().isEmpty());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TestAdminDialogs::accountTextsComeBackUnchanged()
{
    const TTestCompany company;
    TEditChartOfAccountForm editor;
    // Quotes, a dash, Swedish letters, a semicolon and SQL text check that the name is stored and
    // read back exactly as typed.
    const QString name = QStringLiteral("Kund's \"Åkeri\" – Öland; DROP TABLE x");
    TChartOfAccount account;
    editor.Prepare(account, false);
    editor.show();
    editor.AccountNumberEdit->setText(QStringLiteral("1510"));
    editor.AccountNameEdit->setText(name);
    QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    account.Save();
    TChartOfAccount reread;
    reread.LoadById(account.Id);
    // The reread account was stored with the box unticked, so the preset true does not tick it.
    editor.Prepare(reread, true);
    QCOMPARE(editor.AccountNameEdit->text(), name);
    QCOMPARE(editor.SortOrderEdit->text(), QString());   // only leaving the name field fills it
    QVERIFY(!editor.CustomAccountCodeCheckBox->isChecked());
}

void TestAdminDialogs::representationEditorKeepsVatCode()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    TEditRepresentationTypeForm editor;
    TRepresentationType type;
    // VAT key 3 is stored on type 1 and the type reloaded, so the editor shows the stored value.
    type.LoadById(1);
    type.fkVatID = 3;
    type.Save();
    type.LoadById(1);
    WhenShown(editor, [&] {
        // Key 3 shows at position 2.
        QCOMPARE(editor.Representation_VatCombo->currentIndex(), 2);
        QCOMPARE(editor.Representation_MaxAmountEdit->text(), QStringLiteral("300,00"));
        // A type of the rule before 2017 has neither a VAT base nor a flat VAT of its own.
        QCOMPARE(editor.Representation_VatBaseEdit->text(), QString());
        QCOMPARE(editor.Representation_FlatVatEdit->text(), QString());
        QCOMPARE(editor.Representation_Account1Edit->text(), QStringLiteral("6071"));
        QCOMPARE(editor.Repr_AccountLabel2->text(), QStringLiteral("Representation, ej avdragsgill"));
        QCOMPARE(editor.focusWidget(), editor.Representation_NameEdit);
        QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    });
    QVERIFY(editor.Execute(type));
    type.Save();
    QCOMPARE(Scalar(QStringLiteral("SELECT fkVatID FROM expense_RepresentationTypes WHERE RepresentationType_ID = 1")).toInt(), 3);
    // The editor shows 6071 yet hands back 12 and 13, so the shown numbers map back to the same
    // values.
    QCOMPARE(type.fkDeductionAccountNumber, 12);
    QCOMPARE(type.fkNonDeductionAccountNumber, 13);
    // Both per-person fields stay NULL rather than becoming 0.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_RepresentationTypes WHERE RepresentationType_ID = 1 "
                                  "AND VatBasePerPerson IS NULL AND FlatVatPerPerson IS NULL")), 1);
    QVERIFY(prompt.Texts().isEmpty());
}

void TestAdminDialogs::representationEditorUnknownAccount()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    TEditRepresentationTypeForm editor;
    TRepresentationType type;
    type.LoadById(1);
    editor.Prepare(type);
    editor.show();
    // An unknown number typed and left brings a message, clears the field and its label and keeps
    // the focus in the field.
    Focus(editor.Representation_Account1Edit);
    editor.Representation_Account1Edit->clear();
    QTest::keyClicks(editor.Representation_Account1Edit, QStringLiteral("4711"));
    Leave(editor.Representation_Account1Edit);
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Kontonummer 4711 finns inte i kontoplanen.")});
    QCOMPARE(editor.Representation_Account1Edit->text(), QString());
    QCOMPARE(editor.Repr_AccountLabel1->text(), QString());
    QVERIFY(editor.Representation_Account1Edit->hasFocus());

    prompt.Reset();
    // A number of the chart then passes without a message and the label shows its name.
    QTest::keyClicks(editor.Representation_Account1Edit, QStringLiteral("5800"));
    Leave(editor.Representation_Account1Edit);
    QVERIFY(prompt.Texts().isEmpty());
    QCOMPARE(editor.Repr_AccountLabel1->text(), QStringLiteral("Resekostnader"));
}

void TestAdminDialogs::representationEditorStoresTheFields()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    TEditRepresentationTypeForm editor;
    TRepresentationType type;
    editor.Prepare(type);
    editor.show();
    // A new type cannot be saved until its name has text.
    QVERIFY(!editor.SaveButton->isEnabled());
    Focus(editor.Representation_NameEdit);
    QTest::keyClicks(editor.Representation_NameEdit, QStringLiteral("Kundlunch 'V"));
    // insert bypasses key events; the name is stored with its quotes unchanged.
    editor.Representation_NameEdit->insert(QStringLiteral("äst'"));
    QVERIFY(editor.SaveButton->isEnabled());
    QTest::keyClick(editor.Representation_NameEdit, Qt::Key_Return);
    // The short name is cut at 10 characters: everything after the second quote is dropped.
    editor.Representation_ShortNameEdit->insert(QStringLiteral("Lunch\"ÅÄÖ\" och mer"));
    QCOMPARE(editor.Representation_ShortNameEdit->text(), QStringLiteral("Lunch\"ÅÄÖ\""));
    Focus(editor.Representation_MaxAmountEdit);
    editor.Representation_MaxAmountEdit->clear();
    // The amount field drops the minus, the letter and the second comma: "-1a2,5,0" becomes
    // "12,50".
    QTest::keyClicks(editor.Representation_MaxAmountEdit, QStringLiteral("-1a2,5,0"));
    QCOMPARE(editor.Representation_MaxAmountEdit->text(), QStringLiteral("12,50"));
    Leave(editor.Representation_MaxAmountEdit);
    QCOMPARE(editor.Representation_MaxAmountEdit->text(), QStringLiteral("12,50"));
    editor.Representation_MaxAmountEdit->clear();
    Focus(editor.Representation_MaxAmountEdit);
    // An amount left empty becomes "0,00".
    Leave(editor.Representation_MaxAmountEdit);
    QCOMPARE(editor.Representation_MaxAmountEdit->text(), QStringLiteral("0,00"));
    editor.Representation_MaxAmountEdit->setText(QStringLiteral("75,5"));
    // The VAT base and the flat VAT take amounts as the deductible amount does, and stay empty when left empty.
    Focus(editor.Representation_VatBaseEdit);
    // A dot is taken as the decimal comma and a second separator is dropped: "-3a00.5," becomes
    // "300,5", and leaving adds the second decimal.
    QTest::keyClicks(editor.Representation_VatBaseEdit, QStringLiteral("-3a00.5,"));
    QCOMPARE(editor.Representation_VatBaseEdit->text(), QStringLiteral("300,5"));
    Leave(editor.Representation_VatBaseEdit);
    QCOMPARE(editor.Representation_VatBaseEdit->text(), QStringLiteral("300,50"));
    Focus(editor.Representation_FlatVatEdit);
    Leave(editor.Representation_FlatVatEdit);
    // Unlike the deductible amount, the flat VAT left empty stays empty and is stored as no value.
    QCOMPARE(editor.Representation_FlatVatEdit->text(), QString());
    editor.Representation_Account1Edit->setText(QStringLiteral("6071"));
    editor.Representation_Account2Edit->setText(QStringLiteral("6072"));
    // Position 1 is stored as VAT key 2.
    editor.Representation_VatCombo->setCurrentIndex(1);
    QTest::mouseClick(editor.SaveButton, Qt::LeftButton);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    type.Save();

    TRepresentationType stored;
    stored.LoadById(type.Id);
    QCOMPARE(stored.RepresentationTypeName, QStringLiteral("Kundlunch 'Väst'"));
    QCOMPARE(stored.RepresentationTypeShortName, QStringLiteral("Lunch\"ÅÄÖ\""));
    QCOMPARE(stored.DeductionAmount, 75.5);
    QCOMPARE(stored.VatBasePerPerson, std::optional<double>(300.5));
    QCOMPARE(stored.FlatVatPerPerson, std::nullopt);
    QCOMPARE(stored.fkVatID, 2);
    QCOMPARE(stored.fkDeductionAccountNumber, 12);
    QCOMPARE(stored.fkNonDeductionAccountNumber, 13);
}

QTEST_MAIN(TestAdminDialogs)
#include "tst_admindialogs.moc"
