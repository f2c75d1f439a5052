// Entry fields: Enter moves on, typed characters pass the key filter, and the
// text is rewritten with the mask when the field is left.
#include "EntryFieldsUnit.h"

#include <QApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestEntryFields : public QObject {
    Q_OBJECT

    struct TWindow {
        // Owns both fields through Qt parenting. Next is an unfiltered field that exists only to
        // show where focus goes when Field is left.
        QWidget Window;
        TEntryField* Field;
        TEntryField* Next;
        explicit TWindow(TKeyFilter filter, TExitMask mask = TExitMask::None)
        {
            auto* layout = new QVBoxLayout(&Window);
            Field = new TEntryField(&Window, filter, mask);
            Next = new TEntryField(&Window);
            layout->addWidget(Field);
            layout->addWidget(Next);
            Window.show();
            // Activating the window and focusing Field lets the key clicks that follow reach
            // Field.
            QApplication::setActiveWindow(&Window);
            Field->setFocus();
        }
    };

private slots:
    void filtersTypedKeys_data();
    void filtersTypedKeys();
    void enterMovesOnAndIsConsumed_data();
    void enterMovesOnAndIsConsumed();
    void enterPassesReadOnlyFields_data();
    void enterPassesReadOnlyFields();
    void ctrlGMovesOnOnlyWhenAsked();
    void maskAppliedWhenLeft_data();
    void maskAppliedWhenLeft();
    void pastedAmountReadWhenLeft_data();
    void pastedAmountReadWhenLeft();
    void backspaceAndArrowsStillEdit();
    void textFieldWrapsAndStaysOneLine();
};

void TestEntryFields::filtersTypedKeys_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("any key") << int(TKeyFilter::AnyKey) << "Kaffe 12,5 -x" << "Kaffe 12,5 -x";
    QTest::newRow("digits drop letters and signs") << int(TKeyFilter::DigitKeys) << "1a2-3,4 5" << "12345";
    // AmountKeys accepts one comma and drops any later one: "12,3,4" loses its second comma and
    // becomes "12,34".
    QTest::newRow("amount takes one comma") << int(TKeyFilter::AmountKeys) << "12,3,4" << "12,34";
    QTest::newRow("amount without minus") << int(TKeyFilter::AmountKeys) << "-12" << "12";
    // A point is the decimal comma, never dropped to scale the amount a hundredfold.
    QTest::newRow("amount takes a point for the comma") << int(TKeyFilter::AmountKeys) << "12.50" << "12,50";
    QTest::newRow("rate typed with a point") << int(TKeyFilter::AmountKeys) << "11.452" << "11,452";
    // The blank is dropped and the point becomes the comma, so "1 250.50" becomes "1250,50".
    QTest::newRow("blank and point") << int(TKeyFilter::AmountKeys) << "1 250.50" << "1250,50";
    // Once a comma has been typed, a point counts as a second separator and is dropped: "12,5.0"
    // becomes "12,50".
    QTest::newRow("point after a comma dropped") << int(TKeyFilter::AmountKeys) << "12,5.0" << "12,50";
    QTest::newRow("second point dropped") << int(TKeyFilter::AmountKeys) << "1.2.5" << "1,25";
    QTest::newRow("signed amount point") << int(TKeyFilter::SignedAmountKeys) << "-0.01" << "-0,01";
    QTest::newRow("digits drop a point") << int(TKeyFilter::DigitKeys) << "12.5" << "125";
    // The minus is kept only as the first character: in "-1-2,5" the second minus is dropped,
    // giving "-12,5".
    QTest::newRow("signed amount leading minus") << int(TKeyFilter::SignedAmountKeys) << "-1-2,5" << "-12,5";
    QTest::newRow("signed amount minus only at start") << int(TKeyFilter::SignedAmountKeys) << "3-4" << "34";
}

void TestEntryFields::filtersTypedKeys()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The table stores the filter as an int, so it is cast back to the enum here.
    TWindow window(static_cast<TKeyFilter>(filter));
    QTest::keyClicks(window.Field, typed);
    QCOMPARE(window.Field->text(), expected);
}

void TestEntryFields::enterMovesOnAndIsConsumed_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestEntryFields::enterMovesOnAndIsConsumed()
{
    QFETCH(int, key);
    TWindow window(TKeyFilter::DigitKeys);
    // Enter must emit EnterPressed once and move focus on. It must put nothing into Field or Next,
    // which the two text checks confirm.
    QSignalSpy entered(window.Field, &TEntryField::EnterPressed);
    QTest::keyClicks(window.Field, "12");
    QTest::keyClick(window.Field, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), window.Next);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(window.Field->text(), QStringLiteral("12"));
    QCOMPARE(window.Next->text(), QString());
}

void TestEntryFields::enterPassesReadOnlyFields_data()
{
    QTest::addColumn<QList<bool>>("readOnly");   // of the fields after the one Enter is pressed in
    // reached is an index into the fields built from readOnly.
    QTest::addColumn<int>("reached");            // -1: the field Enter was pressed in
    QTest::newRow("next one read-only") << QList<bool>{true, false} << 1;
    QTest::newRow("two read-only") << QList<bool>{true, true, false} << 2;
    // Enter stops at the first editable field, index 0, even though a read-only field follows it.
    QTest::newRow("editable next") << QList<bool>{false, true} << 0;
    // When every later field is read-only, focus stays where Enter was pressed.
    QTest::newRow("all others read-only") << QList<bool>{true, true} << -1;
}

// A read-only field takes nothing typed, so Enter does not stop there.
void TestEntryFields::enterPassesReadOnlyFields()
{
    QFETCH(QList<bool>, readOnly);
    QFETCH(int, reached);
    // The window is built by hand because the fields after the typed one are plain QLineEdits,
    // each with its own read-only flag.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* typed = new TEntryField(&window);
    layout->addWidget(typed);
    QList<QLineEdit*> after;
    for (const bool locked : readOnly) {
        auto* field = new QLineEdit(&window);
        field->setReadOnly(locked);
        layout->addWidget(field);
        after.append(field);
    }
    window.show();
    QApplication::setActiveWindow(&window);
    typed->setFocus();
    // Waits for focus to arrive before Enter is sent, so that the key is not lost.
    QTRY_VERIFY(typed->hasFocus());
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), reached < 0 ? static_cast<QWidget*>(typed) : after[reached]);
}

void TestEntryFields::ctrlGMovesOnOnlyWhenAsked()
{
    TWindow window(TKeyFilter::AnyKey);
    // By default Ctrl+G leaves focus where it is. Only after SetMoveOnCtrlG(true) does it move on
    // like Enter.
    QTest::keyClick(window.Field, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), window.Field);
    window.Field->SetMoveOnCtrlG(true);
    QTest::keyClick(window.Field, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), window.Next);
}

void TestEntryFields::maskAppliedWhenLeft_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amount gets two decimals") << int(TExitMask::Amount) << "12" << "12,00";
    // The amount mask rounds to two decimals: "-7,125" becomes "-7,13".
    QTest::newRow("amount rounded") << int(TExitMask::Amount) << "-7,125" << "-7,13";
    // An empty field is left empty, not written as "0,00".
    QTest::newRow("empty amount stays empty") << int(TExitMask::Amount) << "" << "";
    // The rate mask keeps every typed decimal: "10,4567" stays as it is.
    QTest::newRow("rate keeps its decimals") << int(TExitMask::Rate) << "10,4567" << "10,4567";
    QTest::newRow("no mask") << int(TExitMask::None) << "12" << "12";
    QTest::newRow("amount typed with a point") << int(TExitMask::Amount) << "1 250.50" << "1250,50";
    QTest::newRow("one öre typed with a point") << int(TExitMask::Amount) << "0.01" << "0,01";
    QTest::newRow("minus one öre typed with a point") << int(TExitMask::Amount) << "-0.01" << "-0,01";
    QTest::newRow("rate typed with a point") << int(TExitMask::Rate) << "11.452" << "11,452";
}

void TestEntryFields::maskAppliedWhenLeft()
{
    QFETCH(int, mask);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Every row uses SignedAmountKeys, so the minus, point and blank reach the field. What Tab
    // then changes comes from the mask alone.
    TWindow window(TKeyFilter::SignedAmountKeys, static_cast<TExitMask>(mask));
    QSignalSpy exited(window.Field, &TEntryField::Exited);
    QTest::keyClicks(window.Field, typed);
    // Tab leaves the field: focus moves to Next, the mask rewrites the text, and Exited fires
    // exactly once.
    QTest::keyClick(window.Field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.Next);
    QCOMPARE(window.Field->text(), expected);
    QCOMPARE(exited.count(), 1);
}

// A paste passes no key filter, so the mask reads what other programs write.
void TestEntryFields::pastedAmountReadWhenLeft_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal point") << int(TExitMask::Amount) << "1250.50" << "1250,50";
    QTest::newRow("blank groups thousands") << int(TExitMask::Amount) << "1 250,50" << "1250,50";
    QTest::newRow("no-break space groups thousands")
        << int(TExitMask::Amount) << QStringLiteral("1\u00A0250,50") << "1250,50";
    QTest::newRow("rate with a point") << int(TExitMask::Rate) << "11.452" << "11,452";
    // Text the mask cannot read as a number is written as "0,00", not kept and not left empty.
    QTest::newRow("two commas are no number") << int(TExitMask::Amount) << "12,3,4" << "0,00";
    QTest::newRow("letters are no number") << int(TExitMask::Amount) << "abc" << "0,00";
}

void TestEntryFields::pastedAmountReadWhenLeft()
{
    QFETCH(int, mask);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    TWindow window(TKeyFilter::SignedAmountKeys, static_cast<TExitMask>(mask));
    // insert() bypasses the key events, so the key filter never sees this text.
    window.Field->insert(pasted); // what a paste does with the clipboard's text
    QTest::keyClick(window.Field, Qt::Key_Tab);
    QCOMPARE(window.Field->text(), expected);
}

void TestEntryFields::backspaceAndArrowsStillEdit()
{
    TWindow window(TKeyFilter::SignedAmountKeys);
    QTest::keyClicks(window.Field, "12,5");
    // The two backspaces remove "5" and then ",", leaving "12", and ",7" then gives "12,7".
    QTest::keyClick(window.Field, Qt::Key_Backspace);
    QTest::keyClick(window.Field, Qt::Key_Backspace);
    QTest::keyClicks(window.Field, ",7");
    // Home moves to the start, and a minus typed there is accepted even though the field already
    // holds text, giving "-12,7".
    QTest::keyClick(window.Field, Qt::Key_Home);
    QTest::keyClicks(window.Field, "-");
    QCOMPARE(window.Field->text(), QStringLiteral("-12,7"));
}

namespace {

// Pastes as the clipboard would, without touching the clipboard of the session.
struct TPastingTextField : TTextEntryField {
    using TTextEntryField::TTextEntryField;
    // Calls the protected insertFromMimeData, the path a paste takes, with a local QMimeData that
    // carries only this text.
    void Paste(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        insertFromMimeData(&data);
    }
};

} // namespace

// The purchase text wraps over its two lines, yet Enter moves on and a pasted
// line break becomes a space, so what is stored is one line.
void TestEntryFields::textFieldWrapsAndStaysOneLine()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new TPastingTextField(&window);
    // A read-only field sits between the text field and next, so Enter must skip it to reach next.
    auto* readOnly = new TEntryField(&window);
    readOnly->setReadOnly(true);
    auto* next = new TEntryField(&window);
    layout->addWidget(text);
    layout->addWidget(readOnly);
    layout->addWidget(next);
    // A width of 160 is narrow enough that the long purchase text wraps, which lineCount() > 1
    // then confirms.
    window.resize(160, window.sizeHint().height());
    window.show();
    QApplication::setActiveWindow(&window);
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QSignalSpy exited(text, &TTextEntryField::Exited);
    QTest::keyClicks(text, QStringLiteral("Middag med kunden på restaurangen vid hamnen"));
    QVERIFY(text->document()->firstBlock().layout()->lineCount() > 1);
    // In this multi-line widget, Return moves focus on and emits Exited once, instead of inserting
    // a line break; the text stays unchanged.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(exited.count(), 1);
    QCOMPARE(text->text(), QStringLiteral("Middag med kunden på restaurangen vid hamnen"));

    text->setText(QString());
    // Each of "\r\n", "\n" and "\r" becomes one space. The "\r\n" pair gives a single space, not
    // two.
    text->Paste(QStringLiteral("Taxi\r\ntill\nflyget\rhem"));
    QCOMPARE(text->text(), QStringLiteral("Taxi till flyget hem"));
}

QTEST_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
