// The "Personer" and "Kort" pages of the settings: persons with their user
// names, rights and attesting person, cards with only the last four digits of
// their numbers, and the refusal to delete either while something uses it.
#include "CardsPageUnit.h"
#include "PasswordUnit.h"
#include "PersonsPageUnit.h"

#include "CompanyQueries.h"
#include "EntryFieldsUnit.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// A widget below `root` by its object name; a missing one ends the test run.
template <class T>
T* Get(const QObject* root, const char* name)
{
    // findChild searches every descendant, not only direct children. Widgets nested in layouts,
    // group boxes or tab pages are therefore found by object name alone.
    T* widget = root->findChild<T*>(QString::fromLatin1(name));
    // qFatal stops the whole process, not just the current test function. Naming the class and
    // object name here is clearer than the null dereference the caller would hit next.
    if (!widget)
        qFatal("No %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

// Runs the action inside the modal loop of the editor that the next click
// opens; an editor that the action leaves open (a refusal) is closed, so no
// test hangs.
void WhenEditorShown(const std::function<void(QDialog&)>& action)
{
    // The click that opens an editor runs the editor's modal loop and returns only when the editor
    // closes. A zero-delay timer queued before the click fires inside that loop once the editor is
    // up, so callers must call this before the click.
    QTimer::singleShot(0, [action] {
        // The topmost modal widget is the editor just opened. If the click opened nothing, the
        // cast yields null, QVERIFY records the failure and leaves the lambda.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Simulated keys go to the active window's focus widget. QTRY_VERIFY keeps processing
        // events until the window system reports the editor active, and fails after its default
        // timeout.
        QApplication::setActiveWindow(dialog);
        QTRY_VERIFY(dialog->isActiveWindow());
        action(*dialog);
        // After a refused save the editor is still showing. done(-1) ends its modal loop with a
        // result no button gives, which lets the pending click in the test body return.
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

// Collects one column of all top-level rows in display order, so a whole list is compared in one
// QCOMPARE. An empty list gives an empty QStringList.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(column));
    return texts;
}

// Reads the access names stored for one person, sorted by name so insertion order does not matter.
// A person with both rights yields CAN_FINISH, then IS_SYSADMIN.
QStringList AccessOf(int personId)
{
    QStringList names;
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("SELECT AccessName FROM expense_Access WHERE PersonID = %1 ORDER BY AccessName")
                      .arg(personId));
    // Eof is checked before each read, so a person without access rows gives an empty list.
    for (; !query.Eof(); query.Next())
        names.append(query.FieldAsText(QStringLiteral("AccessName")));
    return names;
}

// One list page of the demo company, shown and filled.
template <class TPage>
struct TPageScreen {
    // Members are built in declaration order, so the demo company and the scripted prompt exist
    // before the page is constructed. The page is destroyed first.
    TTestCompany Company{TTestCompany::TSource::Demo};
    TScriptedPrompt Prompt;
    TPage Page;

    TPageScreen()
    {
        // The page is shown and made active before Shown() fills it. Tests that change the tables
        // afterwards call Page.Shown() again so the list picks up the new rows.
        Page.show();
        QApplication::setActiveWindow(&Page);
        QVERIFY(QTest::qWaitForWindowActive(&Page));
        Page.Shown();
    }
    template <class T>
    T* Get(const char* name) const
    {
        // The global qualifier reaches the namespace-level Get, which the member of the same name
        // would otherwise hide.
        return ::Get<T>(&Page, name);
    }
    QTreeWidget* List() const { return Get<QTreeWidget>(ListName()); }
    static const char* ListName()
    {
        // Chosen at compile time from the page type; every page type other than the persons page
        // gets the card list's name.
        return std::is_same_v<TPage, TPersonsPage> ? "PersonListView" : "CardListView";
    }
    void Choose(const QString& firstColumn)
    {
        QTreeWidget* list = List();
        // value(0) yields null when no row has exactly this text, and QVERIFY2 then reports the
        // text that was sought.
        QTreeWidgetItem* item = list->findItems(firstColumn, Qt::MatchExactly).value(0);
        QVERIFY2(item, qPrintable(firstColumn));
        // visualItemRect is in viewport coordinates, so the click goes to the viewport. A real
        // click runs the same selection handling as a user's.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
};
using TPersonsScreen = TPageScreen<TPersonsPage>;
using TCardsScreen = TPageScreen<TCardsPage>;

// Inserts a person with the last name Ek and an empty password, so Choose finds the person as the
// first name plus " Ek". State 1 is used where the person may log in and 0 where the list greys
// the row.
void AddPerson(int id, const QString& first, const QString& username, int state)
{
    Exec(QStringLiteral("INSERT INTO expense_Persons (Person_ID, FirstName, LastName, Username, Password, State) "
                        "VALUES (%1, '%2', 'Ek', '%3', '', %4)")
             .arg(id)
             .arg(first, username)
             .arg(state));
    Exec(QStringLiteral("INSERT INTO Persons_seq (id) VALUES (%1)").arg(id));
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies named rows, and the test of
// the same name runs once per row, reading them with QFETCH.
class TestPersonsAndCards : public QObject {
    Q_OBJECT
private slots:
    void newPersonByKeys();
    void duplicateUserNameRefused_data();
    void duplicateUserNameRefused();
    void rightsStoredAsAccessRows_data();
    void rightsStoredAsAccessRows();
    void attestingPersonStoredAndCleared();
    void personInUseCannotBeDeleted_data();
    void personInUseCannotBeDeleted();
    void personWhoMayNotLogInIsGreyed();
    void administratorSetsAPersonsPassword_data();
    void administratorSetsAPersonsPassword();

    void maskedCardNumber_data();
    void maskedCardNumber();
    void cardNumberTakesFourDigits_data();
    void cardNumberTakesFourDigits();
    void storedWholeNumberShownMasked();
    void cardInUseCannotBeDeleted();
};

void TestPersonsAndCards::newPersonByKeys()
{
    // The demo company starts with Anna as its only person.
    TPersonsScreen screen;
    QCOMPARE(Column(screen.List(), 0), QStringList{"Anna Svensson"});
    WhenEditorShown([](QDialog& editor) {
        QCOMPARE(QApplication::focusWidget(), Get<TEntryField>(&editor, "FirstNameEdit"));
        // The texts must follow the editor's tab order: first name, last name, user name, e-mail,
        // employee number. Each Tab moves on to the next field.
        for (const char* text : {"Bo", "Ek", "bo", "bo.ek@fjallbacken.se", "42"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), Get<QComboBox>(&editor, "AttestPersonCombo"));
        // Down in the attesting-person combo picks the first listed person, and Anna is the only
        // one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);   // Anna attests
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Get<QCheckBox>(&editor, "MayLogInCheckBox")->isChecked());   // a new person may log in
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);   // "Får klarmarkera"
        QTest::keyClick(&editor, Qt::Key_S, Qt::AltModifier);
        // The check keeps trying because the save from the Alt+S mnemonic runs on the key release
        // that follows.
        QTRY_VERIFY(!editor.isVisible());
    });
    QTest::mouseClick(screen.Get<QToolButton>("NewPersonSpeedButton"), Qt::LeftButton);
    // Rows sort by name, and the second column shows the user name.
    QCOMPARE(Column(screen.List(), 0), (QStringList{"Anna Svensson", "Bo Ek"}));
    QCOMPARE(Column(screen.List(), 1), (QStringList{"admin", "bo"}));
    const int id = Scalar(QStringLiteral("SELECT Person_ID FROM expense_Persons WHERE Username = 'bo'")).toInt();
    // Anna holds id 1, so a newly assigned id is above it.
    QVERIFY(id > 1);
    // The concatenation packs e-mail, employee number, state and attesting person into one string.
    // State is 1 from the preset may-log-in box, and the last 1 is Anna, picked with Down.
    QCOMPARE(Scalar(QStringLiteral("SELECT EmailAddress || '/' || EmployeeNumber || '/' || State || '/' || fkAttestPerson "
                                   "FROM expense_Persons WHERE Person_ID = %1").arg(id)).toString(),
             QStringLiteral("bo.ek@fjallbacken.se/42/1/1"));
    QCOMPARE(AccessOf(id), QStringList{"CAN_FINISH"});
    // No message appeared at any point during the whole entry.
    QVERIFY(screen.Prompt.Texts().isEmpty());
}

void TestPersonsAndCards::duplicateUserNameRefused_data()
{
    QTest::addColumn<QString>("row");   // whose editor: a new person's, or Anna's own
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("refusal");
    const QString annasName = QStringLiteral("Användarnamnet 'admin' används redan av Anna Svensson. Välj ett annat användarnamn.");
    QTest::newRow("another's name") << "" << "admin" << annasName;
    // Spaces around the name do not get past the check, because the typed name is compared
    // trimmed.
    QTest::newRow("another's name with spaces") << "" << "  admin " << annasName;
    // Anna keeping her own name is not a duplicate. A non-empty row opens that person's editor
    // instead of a new one.
    QTest::newRow("one's own name") << "Anna Svensson" << "admin" << "";
    QTest::newRow("a free name") << "" << "bo" << "";
    // An empty name is refused for a new person because the may-log-in box starts checked.
    QTest::newRow("none, may log in") << "" << ""
                                      << "En person som får logga in behöver ett användarnamn.";
}

void TestPersonsAndCards::duplicateUserNameRefused()
{
    QFETCH(QString, row);
    QFETCH(QString, username);
    QFETCH(QString, refusal);
    TPersonsScreen screen;
    // Inside the editor, this records whether the save left it showing. WhenEditorShown closes it
    // afterwards.
    bool open = false;
    WhenEditorShown([&](QDialog& editor) {
        Get<TEntryField>(&editor, "FirstNameEdit")->setText(QStringLiteral("Bo"));
        Get<TEntryField>(&editor, "UsernameEdit")->setText(username);
        QTest::mouseClick(Get<QWidget>(&editor, "SaveButton"), Qt::LeftButton);
        open = editor.isVisible();
        // On a refusal the focus goes back to the user name field so it can be corrected.
        if (open)
            QCOMPARE(QApplication::focusWidget(), Get<TEntryField>(&editor, "UsernameEdit"));
    });
    if (row.isEmpty()) {
        QTest::mouseClick(screen.Get<QToolButton>("NewPersonSpeedButton"), Qt::LeftButton);
    } else {
        screen.Choose(row);
        QTest::mouseClick(screen.Get<QToolButton>("EditPersonSpeedButton"), Qt::LeftButton);
    }
    // The editor stays open exactly when a refusal is expected.
    QCOMPARE(open, !refusal.isEmpty());
    QCOMPARE(screen.Prompt.Texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // No row ever produces a second 'admin', whether the save was refused or was Anna's own edit.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_Persons WHERE Username = 'admin'")), 1);
    // Only a free name on a new person adds a row. In "a free name" both row and refusal are
    // empty, giving 2 persons; every other row leaves Anna alone.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_Persons")), refusal.isEmpty() && row.isEmpty() ? 2 : 1);
}

void TestPersonsAndCards::rightsStoredAsAccessRows_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("sysAdmin");
    QTest::addColumn<bool>("canFinish");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("none given") << QStringList() << false << false << QStringList();
    QTest::newRow("administrator") << QStringList() << true << false << QStringList{"IS_SYSADMIN"};
    QTest::newRow("both") << QStringList() << true << true << QStringList{"CAN_FINISH", "IS_SYSADMIN"};
    QTest::newRow("one taken back") << QStringList{"CAN_FINISH", "IS_SYSADMIN"} << false << true
                                    << QStringList{"CAN_FINISH"};
    QTest::newRow("other rights kept") << QStringList{"IS_SYSADMIN", "EXPORT"} << false << false
                                       << QStringList{"EXPORT"};
}

void TestPersonsAndCards::rightsStoredAsAccessRows()
{
    QFETCH(QStringList, before);
    QFETCH(bool, sysAdmin);
    QFETCH(bool, canFinish);
    QFETCH(QStringList, after);
    TPersonsScreen screen;
    // The access rows are added for Anna (id 1) after the page was filled, hence the second
    // Shown() before her editor reads them.
    for (const QString& access : before)
        Exec(QStringLiteral("INSERT INTO expense_Access (PersonID, AccessName) VALUES (1, '%1')").arg(access));
    screen.Page.Shown();
    WhenEditorShown([&](QDialog& editor) {
        auto* admin = Get<QCheckBox>(&editor, "SysAdminCheckBox");
        auto* finish = Get<QCheckBox>(&editor, "CanFinishCheckBox");
        // Both boxes start from the stored rows.
        QCOMPARE(admin->isChecked(), before.contains(QStringLiteral("IS_SYSADMIN")));
        QCOMPARE(finish->isChecked(), before.contains(QStringLiteral("CAN_FINISH")));
        // Each pair holds a box and its wanted state. A click toggles a box, so only boxes that
        // differ are clicked.
        for (auto [box, wanted] : {std::pair{admin, sysAdmin}, std::pair{finish, canFinish}}) {
            // On the box itself: the check box's row is wider than its caption.
            if (box->isChecked() != wanted)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        QTest::mouseClick(Get<QWidget>(&editor, "SaveButton"), Qt::LeftButton);
    });
    screen.Choose(QStringLiteral("Anna Svensson"));
    QTest::keyClick(screen.List(), Qt::Key_Return);   // Enter edits the chosen person
    QCOMPARE(screen.Prompt.Texts(), QStringList());
    // "other rights kept" shows that a save touches only the two names the boxes stand for.
    // EXPORT, which has no box, survives, while IS_SYSADMIN goes.
    QCOMPARE(AccessOf(1), after);
}

void TestPersonsAndCards::attestingPersonStoredAndCleared()
{
    TPersonsScreen screen;
    // Bo is added after the page was filled, so Shown() refills the list before Bo can be chosen.
    AddPerson(2, QStringLiteral("Bo"), QStringLiteral("bo"), 1);
    screen.Page.Shown();
    // Chooses Bo, opens his editor with the edit button, picks one attesting-person entry by its
    // text and saves. All of this runs inside the click.
    const auto attest = [&screen](const QString& choice) {
        WhenEditorShown([choice](QDialog& editor) {
            auto* combo = Get<QComboBox>(&editor, "AttestPersonCombo");
            // The person is not among those who may attest the person's vouchers.
            QCOMPARE(combo->findText(QStringLiteral("Bo Ek")), -1);
            combo->setCurrentIndex(combo->findText(choice));
            QTest::mouseClick(Get<QWidget>(&editor, "SaveButton"), Qt::LeftButton);
        });
        screen.Choose(QStringLiteral("Bo Ek"));
        QTest::mouseClick(screen.Get<QToolButton>("EditPersonSpeedButton"), Qt::LeftButton);
    };
    attest(QStringLiteral("Anna Svensson"));
    QCOMPARE(Scalar(QStringLiteral("SELECT fkAttestPerson FROM expense_Persons WHERE Person_ID = 2")).toInt(), 1);
    // Choosing "(ingen)" stores NULL, not 0, as the next check shows.
    attest(QStringLiteral("(ingen)"));
    QVERIFY(Scalar(QStringLiteral("SELECT fkAttestPerson FROM expense_Persons WHERE Person_ID = 2")).isNull());
}

void TestPersonsAndCards::personInUseCannotBeDeleted_data()
{
    QTest::addColumn<QString>("use");
    // Each row makes Bo (id 2) the owner of one existing demo row: an invoice, a purchase or a
    // card.
    QTest::newRow("an invoice") << "UPDATE expense_Invoices SET fkPersonID = 2 WHERE Invoice_ID = 3";
    QTest::newRow("a purchase") << "UPDATE expense_PurchaseRegistrations SET fkPersonID = 2 WHERE PurchaseRegistration_ID = 5";
    QTest::newRow("a card") << "UPDATE expense_Cards SET fkPersonID = 2 WHERE Card_ID = 2";
}

void TestPersonsAndCards::personInUseCannotBeDeleted()
{
    QFETCH(QString, use);
    TPersonsScreen screen;
    AddPerson(2, QStringLiteral("Bo"), QStringLiteral("bo"), 1);
    screen.Page.Shown();
    auto* remove = screen.Get<QToolButton>("DeletePersonSpeedButton");
    auto* why = screen.Get<QLabel>("InUseLabel");
    const QString refusal = QStringLiteral("Personen kan inte raderas: det finns fakturor, inköp, kort, behörigheter "
                                           "eller inställningar som hör till personen.");
    // Anna has invoices, purchases and cards: the page says why she stays.
    screen.Choose(QStringLiteral("Anna Svensson"));
    QVERIFY(!remove->isEnabled());
    QVERIFY(why->isVisible());
    QCOMPARE(why->text(), refusal);
    // Bo is free until something takes him into use after he was chosen.
    screen.Choose(QStringLiteral("Bo Ek"));
    QVERIFY(remove->isEnabled());
    QVERIFY(!why->isVisible());
    // The use appears after Bo was chosen, while the button is still enabled. The click itself
    // therefore has to check again, and it refuses with the same text the label shows.
    Exec(use);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{refusal});
    // The refusal is an Information message, not an Error.
    QCOMPARE(screen.Prompt.Asked()[0].Kind, TMessageKind::Information);
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_Persons WHERE Person_ID = 2")), 1);
}

void TestPersonsAndCards::personWhoMayNotLogInIsGreyed()
{
    TPersonsScreen screen;
    AddPerson(2, QStringLiteral("Bo"), QStringLiteral("bo"), 0);
    screen.Page.Shown();
    QTreeWidget* list = screen.List();
    QCOMPARE(Column(list, 0), (QStringList{"Anna Svensson", "Bo Ek"}));
    const QTreeWidgetItem* anna = list->topLevelItem(0);
    const QTreeWidgetItem* bo = list->topLevelItem(1);
    // Bo is greyed with the palette's disabled text colour in the name column. The next check
    // proves Anna's colour differs, so the match is not just the default colour.
    QCOMPARE(bo->foreground(0).color(), list->palette().color(QPalette::Disabled, QPalette::Text));
    QVERIFY(anna->foreground(0).color() != bo->foreground(0).color());
    // The tooltip appears on the user-name column only for a person who may not log in.
    QCOMPARE(bo->toolTip(1), QStringLiteral("Får inte logga in"));
    QCOMPARE(anna->toolTip(1), QString());
    // Bo is still removable: not logging in is no use of him.
    screen.Choose(QStringLiteral("Bo Ek"));
    QVERIFY(screen.Get<QToolButton>("DeletePersonSpeedButton")->isEnabled());
}

void TestPersonsAndCards::administratorSetsAPersonsPassword_data()
{
    QTest::addColumn<QStringList>("typed");     // the answers to the password questions, in order
    QTest::addColumn<QString>("stored");        // what then logs Bo in; empty: his password is unchanged
    QTest::newRow("twice alike") << QStringList{"sommar26", "sommar26"} << "sommar26";
    QTest::newRow("unlike, then alike") << QStringList{"sommar26", "sommar62", "vinter26", "vinter26"} << "vinter26";
    // With only one answer queued, the repetition is the cancelled question. The password stays
    // the empty text that AddPerson wrote.
    QTest::newRow("cancelled at the repetition") << QStringList{"sommar26"} << "";
    QTest::newRow("empty, then cancelled") << QStringList{"", ""} << "";
}

// The button asks for Bo's password twice and stores only its hash.
void TestPersonsAndCards::administratorSetsAPersonsPassword()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    TPersonsScreen screen;
    AddPerson(2, QStringLiteral("Bo"), QStringLiteral("bo"), 1);
    screen.Page.Shown();
    auto* button = screen.Get<QPushButton>("PasswordButton");
    // The button stays disabled while no person is chosen.
    QVERIFY(!button->isEnabled());
    screen.Choose(QStringLiteral("Bo Ek"));
    QVERIFY(button->isEnabled());
    // The answers are queued before the key press because the questions are asked while the press
    // is being handled.
    for (const QString& answer : typed)
        screen.Prompt.AnswerInput(answer);
    QTest::keyClick(screen.List(), Qt::Key_L, Qt::AltModifier);
    // A mnemonic clicks its button on the release that follows.
    QTRY_VERIFY(!screen.Prompt.Asked().isEmpty());

    // value(0) yields a default entry rather than failing when nothing was asked.
    QCOMPARE(screen.Prompt.Asked().value(0).Text, QStringLiteral("Ange ett nytt lösenord för Bo Ek:"));
    TValdrona_ADOQuery query;
    const QString password = query.OpenScalar(QStringLiteral("SELECT Password FROM expense_Persons WHERE Person_ID = 2"))
                                 ->toString();
    // Unchanged means the password is still the empty text AddPerson inserted.
    if (stored.isEmpty()) {
        QCOMPARE(password, QString());
        return;
    }
    // The column holds a hash, never the typed text. VerifyPassword checks the expected text
    // against it, so in "unlike, then alike" only vinter26 matches.
    QVERIFY(IsPasswordHash(password));
    QVERIFY(VerifyPassword(password, stored));
    QCOMPARE(screen.Prompt.Texts().last(), QStringLiteral("Lösenordet för Bo Ek är sparat."));
}

void TestPersonsAndCards::maskedCardNumber_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Non-digits are dropped and only the last four digits follow the bullets. Fewer digits show
    // as they are, and an empty number shows nothing, not even bullets.
    QTest::newRow("whole number") << "4111111111114321" << "•••• 4321";
    QTest::newRow("whole number in groups") << "5412 7500 0000 4321" << "•••• 4321";
    QTest::newRow("last four") << "8765" << "•••• 8765";
    QTest::newRow("fewer digits") << "21" << "•••• 21";
    QTest::newRow("none") << "" << "";
}

void TestPersonsAndCards::maskedCardNumber()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // MaskedCardNumber is a free function, so it is checked here without any page.
    QCOMPARE(MaskedCardNumber(stored), shown);
}

void TestPersonsAndCards::cardNumberTakesFourDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");   // empty: refused
    // The field keeps the last four digits typed: "12345" leaves 2345, and "43 2a1" loses its
    // space and letter to give 4321.
    QTest::newRow("a whole number typed") << "4111111111114321" << "4321" << "4321";
    QTest::newRow("five digits") << "12345" << "2345" << "2345";
    QTest::newRow("letters and spaces dropped") << "43 2a1" << "4321" << "4321";
    // Three digits show as typed, but saving them is refused.
    QTest::newRow("too few") << "432" << "432" << "";
}

void TestPersonsAndCards::cardNumberTakesFourDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    TCardsScreen screen;
    WhenEditorShown([&](QDialog& editor) {
        // The card editor opens with the focus on the card name.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Resekort"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* digits = Get<TEntryField>(&editor, "LastDigitsEdit");
        QCOMPARE(QApplication::focusWidget(), digits);
        QTest::keyClicks(digits, typed);
        QCOMPARE(digits->text(), shown);
        // The private card type is stored as fkCardTypeID 2 and listed as Privat.
        QTest::mouseClick(Get<QRadioButton>(&editor, "PrivateCardRadio"), Qt::LeftButton);
        QTest::mouseClick(Get<QWidget>(&editor, "SaveButton"), Qt::LeftButton);
    });
    QTest::mouseClick(screen.Get<QToolButton>("NewCardSpeedButton"), Qt::LeftButton);
    if (stored.isEmpty()) {
        QCOMPARE(screen.Prompt.Texts(),
                 QStringList{"Skriv kortnummrets fyra sista siffror. Hela kortnummret sparas inte."});
        // The demo's two cards are still the only ones, and WhenEditorShown has closed the refused
        // editor.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_Cards")), 2);
        return;
    }
    // The row keeps only the typed four digits, with Anna (id 1) as owner and card type 2. For the
    // first data row this reads 4321/1/2.
    QCOMPARE(Scalar(QStringLiteral("SELECT CardNumber || '/' || fkPersonID || '/' || fkCardTypeID FROM expense_Cards "
                                   "WHERE CardName = 'Resekort'")).toString(),
             stored + QStringLiteral("/1/2"));
    const QTreeWidgetItem* row = screen.List()->findItems(QStringLiteral("Resekort"), Qt::MatchExactly).value(0);
    QVERIFY(row);
    // The list masks even the four stored digits.
    QCOMPARE(row->text(1), QStringLiteral("•••• ") + stored);
    QCOMPARE(row->text(2), QStringLiteral("Anna Svensson"));
    QCOMPARE(row->text(3), QStringLiteral("Privat"));
}

void TestPersonsAndCards::storedWholeNumberShownMasked()
{
    TCardsScreen screen;
    // A whole card number is written straight into the table, with card type 1, which the list
    // shows as Företag.
    Exec(QStringLiteral("INSERT INTO expense_Cards (Card_ID, CardName, CardNumber, fkPersonID, fkCardTypeID) "
                        "VALUES (3, 'Gammalt kort', '4111111111114321', 1, 1)"));
    screen.Page.Shown();
    // Every number, whole or four digits, is masked to its last four.
    QCOMPARE(Column(screen.List(), 1), (QStringList{"•••• 4321", "•••• 4321", "•••• 8765"}));
    QCOMPARE(Column(screen.List(), 3), (QStringList{"Företag", "Företag", "Privat"}));
    // Editing shows and keeps only the last four digits.
    WhenEditorShown([](QDialog& editor) {
        QCOMPARE(Get<TEntryField>(&editor, "LastDigitsEdit")->text(), QStringLiteral("4321"));
        QVERIFY(Get<QRadioButton>(&editor, "CompanyCardRadio")->isChecked());
        QTest::mouseClick(Get<QWidget>(&editor, "SaveButton"), Qt::LeftButton);
    });
    screen.Choose(QStringLiteral("Gammalt kort"));
    QTest::mouseClick(screen.Get<QToolButton>("EditCardSpeedButton"), Qt::LeftButton);
    QCOMPARE(Scalar(QStringLiteral("SELECT CardNumber FROM expense_Cards WHERE Card_ID = 3")).toString(),
             QStringLiteral("4321"));
    // Nor does the delete question name the whole number.
    screen.Prompt.Answer(TAnswer::No);
    // Editing had cut the number to four digits, so the whole number is written back to check the
    // delete question against it.
    Exec(QStringLiteral("UPDATE expense_Cards SET CardNumber = '4111111111114321' WHERE Card_ID = 3"));
    screen.Page.Shown();
    screen.Choose(QStringLiteral("Gammalt kort"));
    QTest::mouseClick(screen.Get<QToolButton>("DeleteCardSpeedButton"), Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{"Är du säker på att du vill radera kortet 'Gammalt kort •••• 4321'?"});
}

void TestPersonsAndCards::cardInUseCannotBeDeleted()
{
    TCardsScreen screen;
    // This new card has no invoice paid with it.
    Exec(QStringLiteral("INSERT INTO expense_Cards (Card_ID, CardName, CardNumber, fkPersonID, fkCardTypeID) "
                        "VALUES (3, 'Nytt kort', '1234', 1, 1)"));
    screen.Page.Shown();
    auto* remove = screen.Get<QToolButton>("DeleteCardSpeedButton");
    const QString refusal = QStringLiteral("Kortet kan inte raderas: det finns fakturor som är betalda med kortet.");
    // Privatkort Visa has paid demo invoices, so its delete button is disabled and the label gives
    // the reason.
    screen.Choose(QStringLiteral("Privatkort Visa"));
    QVERIFY(!remove->isEnabled());
    QCOMPARE(screen.Get<QLabel>("InUseLabel")->text(), refusal);
    // A card that an invoice takes into use after it was chosen is refused as well.
    screen.Choose(QStringLiteral("Nytt kort"));
    QVERIFY(remove->isEnabled());
    // Invoice 3 moves to the new card after the card was chosen, so the click has to check again.
    Exec(QStringLiteral("UPDATE expense_Invoices SET fkCardID = 3 WHERE Invoice_ID = 3"));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(screen.Prompt.Texts(), QStringList{refusal});
    // Invoice 3 goes back to card 2, which frees card 3.
    Exec(QStringLiteral("UPDATE expense_Invoices SET fkCardID = 2 WHERE Invoice_ID = 3"));
    // Free again, it goes after a Yes.
    screen.Prompt.Reset();
    screen.Prompt.Answer(TAnswer::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Two cards remain, in name order.
    QCOMPARE(Column(screen.List(), 0), (QStringList{"Företagskort Mastercard", "Privatkort Visa"}));
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_Cards")), 2);
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPersonsAndCards)
#include "tst_personsandcards.moc"
