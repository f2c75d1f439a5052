// The GUI prompt: real message boxes with Swedish buttons, answered by clicking them.
#include "GuiPromptUnit.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Registers the prompt's types as metatypes so the data tables can carry them,
// std::optional<TAnswer> included.
Q_DECLARE_METATYPE(TButtons)
Q_DECLARE_METATYPE(TAnswer)
Q_DECLARE_METATYPE(TMessageKind)
Q_DECLARE_METATYPE(std::optional<TAnswer>)
Q_DECLARE_METATYPE(TEcho)

namespace {

// Records what a message box showed, so that it can be checked after Message() has returned.
struct TSeenBox {
    QStringList Buttons;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Clicks the button with that text in the message box once it is shown, and
// remembers what the box showed.
void ClickWhenShown(const QString& buttonText, TSeenBox& seen)
{
    // A zero-delay timer fires once the modal box's own event loop is running inside Message(), so
    // the box is then the active modal widget. seen is captured by reference and stays valid
    // because Message() does not return before the click.
    QTimer::singleShot(0, [buttonText, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.Text = box->text();
        seen.Icon = box->icon();
        // Every button's text is recorded, whether it is clicked or not.
        for (QAbstractButton* button : box->buttons()) {
            seen.Buttons.append(button->text());
            if (button->text() == buttonText)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
}

} // namespace

class TestGuiPrompt : public QObject {
    Q_OBJECT
private slots:
    void buttonSetsAndAnswers_data();
    void buttonSetsAndAnswers();
    void iconsFollowTheKind_data();
    void iconsFollowTheKind();
    void escapeGivesTheCautiousAnswer();
    void enterGivesTheDefaultAnswer_data();
    void enterGivesTheDefaultAnswer();
    void crlfTextShownAsLines();
    void inputQueryReturnsTypedText_data();
    void inputQueryReturnsTypedText();
    void inputQueryCancelled();
    void shortQuestionKeepsItsTitleWhole();
    void installsItselfWhileItLives();
};

void TestGuiPrompt::buttonSetsAndAnswers_data()
{
    QTest::addColumn<TButtons>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<TAnswer>("answer");
    QTest::newRow("OK") << TButtons::OK << QStringList{"OK"} << "OK" << TAnswer::OK;
    QTest::newRow("Yes/No, Ja") << TButtons::YesNo << QStringList{"Ja", "Nej"} << "Ja" << TAnswer::Yes;
    QTest::newRow("Yes/No, Nej") << TButtons::YesNo << QStringList{"Ja", "Nej"} << "Nej" << TAnswer::No;
    QTest::newRow("OK/Cancel, Avbryt") << TButtons::OKCancel << QStringList{"OK", "Avbryt"} << "Avbryt" << TAnswer::Cancel;
    QTest::newRow("OK/Cancel, OK") << TButtons::OKCancel << QStringList{"OK", "Avbryt"} << "OK" << TAnswer::OK;
    QTest::newRow("the single Yes") << TButtons::Yes << QStringList{"Ja"} << "Ja" << TAnswer::Yes;
}

void TestGuiPrompt::buttonSetsAndAnswers()
{
    QFETCH(TButtons, buttons);
    QFETCH(QStringList, texts);
    QFETCH(QString, clicked);
    QFETCH(TAnswer, answer);
    const TGuiPrompt prompt;
    TSeenBox seen;
    ClickWhenShown(clicked, seen);
    QCOMPARE(Prompt().Message(TMessageKind::Confirmation, QStringLiteral("Fråga"), buttons), answer);
    // Both lists are sorted, so the order in which the style lays out the buttons does not matter.
    QStringList sorted = seen.Buttons;
    sorted.sort();
    texts.sort();
    QCOMPARE(sorted, texts);
}

void TestGuiPrompt::iconsFollowTheKind_data()
{
    QTest::addColumn<TMessageKind>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << TMessageKind::Error << int(QMessageBox::Critical);
    QTest::newRow("warning") << TMessageKind::Warning << int(QMessageBox::Warning);
    QTest::newRow("information") << TMessageKind::Information << int(QMessageBox::Information);
    QTest::newRow("confirmation") << TMessageKind::Confirmation << int(QMessageBox::Question);
}

void TestGuiPrompt::iconsFollowTheKind()
{
    QFETCH(TMessageKind, kind);
    QFETCH(int, icon);
    const TGuiPrompt prompt;
    TSeenBox seen;
    ClickWhenShown(QStringLiteral("OK"), seen);
    QCOMPARE(Prompt().Message(kind, QStringLiteral("Meddelande"), TButtons::OK), TAnswer::OK);
    // QMessageBox::Icon travels through the table as an int, so it is compared as one.
    QCOMPARE(int(seen.Icon), icon);
}

void TestGuiPrompt::escapeGivesTheCautiousAnswer()
{
    const TGuiPrompt prompt;
    // Escape on a Yes/No question must give the cautious answer, No.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    QCOMPARE(Prompt().Message(TMessageKind::Confirmation, QStringLiteral("Byta?"), TButtons::YesNo), TAnswer::No);
}

void TestGuiPrompt::enterGivesTheDefaultAnswer_data()
{
    QTest::addColumn<TButtons>("buttons");
    QTest::addColumn<std::optional<TAnswer>>("defaultAnswer");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<TAnswer>("answer");
    // With no default named, the first answer of the set is the default. A named answer that is
    // not in the set falls back to the set's own button, as the OK-only row shows.
    QTest::newRow("Yes/No: the first") << TButtons::YesNo << std::optional<TAnswer>() << "Ja" << TAnswer::Yes;
    QTest::newRow("Yes/No, No named") << TButtons::YesNo << std::optional<TAnswer>(TAnswer::No) << "Nej" << TAnswer::No;
    QTest::newRow("OK/Cancel, Cancel named") << TButtons::OKCancel << std::optional<TAnswer>(TAnswer::Cancel) << "Avbryt"
                                             << TAnswer::Cancel;
    QTest::newRow("named answer not in the set") << TButtons::OK << std::optional<TAnswer>(TAnswer::No) << "OK" << TAnswer::OK;
}

void TestGuiPrompt::enterGivesTheDefaultAnswer()
{
    QFETCH(TButtons, buttons);
    QFETCH(std::optional<TAnswer>, defaultAnswer);
    QFETCH(QString, defaultButton);
    QFETCH(TAnswer, answer);
    const TGuiPrompt prompt;
    QString seenDefault;
    QTimer::singleShot(0, [&seenDefault] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Reads the default button's text before Return is pressed, because Return then triggers
        // that button.
        seenDefault = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(Prompt().Message(TMessageKind::Error, QStringLiteral("Fortsätta?"), buttons, defaultAnswer), answer);
    QCOMPARE(seenDefault, defaultButton);
}

void TestGuiPrompt::crlfTextShownAsLines()
{
    const TGuiPrompt prompt;
    TSeenBox seen;
    ClickWhenShown(QStringLiteral("OK"), seen);
    // The text's "\r\n" must reach the box as a plain "\n".
    ShowError(QStringLiteral("Databasmallen saknas, kan inte skapa databas!\r\nKontrollera TEMPLATEPATH i ini-filen."));
    QCOMPARE(seen.Text, QStringLiteral("Databasmallen saknas, kan inte skapa databas!\nKontrollera TEMPLATEPATH i ini-filen."));
}

void TestGuiPrompt::inputQueryReturnsTypedText_data()
{
    QTest::addColumn<TEcho>("echo");
    QTest::addColumn<int>("echoMode");   // QLineEdit::EchoMode of the typed text
    QTest::newRow("plain") << TEcho::Plain << int(QLineEdit::Normal);
    QTest::newRow("password, shown as dots") << TEcho::Hidden << int(QLineEdit::Password);
}

void TestGuiPrompt::inputQueryReturnsTypedText()
{
    QFETCH(TEcho, echo);
    QFETCH(int, echoMode);
    const TGuiPrompt prompt;
    QString caption;
    // -1 keeps the check failing if the dialog is never found.
    int shownMode = -1;
    QTimer::singleShot(0, [&caption, &shownMode] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        // The dialog's line edit shows, through its echo mode, whether the typed text is hidden.
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        shownMode = edit->echoMode();
        QTest::keyClicks(edit, QStringLiteral("Bolag2012"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QString value;
    // InputQuery returns true when the dialog is confirmed, and writes the typed text into value.
    QVERIFY(Prompt().InputQuery(QStringLiteral("Ny databas"), QStringLiteral("Skriv i namnet på din nya databas."), value,
                                echo));
    QCOMPARE(value, QStringLiteral("Bolag2012"));
    QCOMPARE(caption, QStringLiteral("Ny databas"));
    QCOMPARE(shownMode, echoMode);
}

void TestGuiPrompt::inputQueryCancelled()
{
    const TGuiPrompt prompt;
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        QWidget* dialog = QApplication::activeModalWidget();
        for (auto* button : dialog->findChildren<QPushButton*>())
            buttons.append(button->text());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // On cancel, InputQuery returns false and must leave value as it was.
    QString value = QStringLiteral("förslag");
    QVERIFY(!Prompt().InputQuery(QStringLiteral("Ny databas"), QStringLiteral("Namn"), value));
    QCOMPARE(value, QStringLiteral("förslag"));
    buttons.sort();
    // Sorted, so only the Swedish texts are compared, not their order.
    QCOMPARE(buttons, (QStringList{"Avbryt", "OK"}));
}

// A short question in a box as narrow as its text had its caption cut by the
// title bar, which also carries the program's name, in bold.
void TestGuiPrompt::shortQuestionKeepsItsTitleWhole()
{
    // Restores the application display name when the test ends, even if a check fails early.
    struct TDisplayName {
        QString Saved = QGuiApplication::applicationDisplayName();
        ~TDisplayName() { QGuiApplication::setApplicationDisplayName(Saved); }
    } restored;
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Valdrona Kpgm Klient"));
    const TGuiPrompt prompt;
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        width = dialog->width();
        QFont bold = dialog->font();
        bold.setBold(true);
        // Measures, in a bold font, the window title plus the separator and the program's name;
        // the dialog must be wider than that.
        titleWidth = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle() + QStringLiteral(" — ")
                                                          + QGuiApplication::applicationDisplayName());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QString value;
    // The return value is ignored here: Escape closes the dialog, and only its width matters.
    Prompt().InputQuery(QStringLiteral("Nytt lösenord"), QStringLiteral("Igen:"), value, TEcho::Hidden);
    QVERIFY2(width > titleWidth, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(titleWidth)));
}

void TestGuiPrompt::installsItselfWhileItLives()
{
    {
        const TGuiPrompt prompt;
        // While the GUI prompt lives, Prompt() returns it. Once it is destroyed, Prompt() returns
        // a TConsolePrompt.
        QCOMPARE(&Prompt(), static_cast<const IPrompt*>(&prompt));
    }
    QVERIFY(dynamic_cast<TConsolePrompt*>(&Prompt()));
}

QTEST_MAIN(TestGuiPrompt)
#include "tst_guiprompt.moc"
