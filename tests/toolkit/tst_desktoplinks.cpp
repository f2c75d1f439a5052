// Web and mail links handed to the desktop.
#include "DesktopLinksUnit.h"

#include "ScriptedPrompt.h"
#include "UrlRecorder.h"

#include <QTest>
#include <QUrl>

namespace {

// Hides the desktop's programs (xdg-open and the like) while it lives.
class TNoDesktop {
public:
    // Saves PATH and empties it, so the desktop's opener programs cannot be found. The destructor
    // puts the saved value back, and it runs even when a check returns early.
    TNoDesktop() : m_saved(qgetenv("PATH")) { qputenv("PATH", QByteArray()); }
    ~TNoDesktop() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

class TestDesktopLinks : public QObject {
    Q_OBJECT

private slots:
    void linksReachTheDesktop_data();
    void linksReachTheDesktop();
    void failureShowsMessage_data();
    void failureShowsMessage();
};

void TestDesktopLinks::linksReachTheDesktop_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("browser") << false << QStringLiteral("https") << QUrl(QStringLiteral("https://example.com/download/"));
    QTest::newRow("mail") << true << QStringLiteral("mailto") << QUrl(QStringLiteral("mailto:support@example.com"));
}

void TestDesktopLinks::linksReachTheDesktop()
{
    QFETCH(bool, mail);
    QFETCH(QString, scheme);
    QFETCH(QUrl, expected);
    const TScriptedPrompt prompt;
    // Only a URL with this scheme is caught, so handler.Opened lists what reached the desktop for
    // it.
    TUrlRecorder handler(scheme);
    if (mail)
        OpenMailTo(QStringLiteral("support@example.com"));
    else
        OpenInBrowser(QStringLiteral("https://example.com/download/"));
    // Exactly one URL, the expected one, must arrive, and no message may be shown.
    QCOMPARE(handler.Opened, QList<QUrl>{expected});
    QCOMPARE(prompt.Texts(), QStringList());
}

void TestDesktopLinks::failureShowsMessage_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("message");
    QTest::newRow("browser") << false << QStringLiteral("Ett fel uppstod när din webbläsare skulle öppnas.");
    QTest::newRow("mail") << true << QStringLiteral("Ett fel uppstod när din e-postläsare skulle öppnas.");
}

void TestDesktopLinks::failureShowsMessage()
{
    QFETCH(bool, mail);
    QFETCH(QString, message);
    const TScriptedPrompt prompt;
    {
        const TNoDesktop noDesktop;
        if (mail)
            OpenMailTo(QStringLiteral("support@example.com"));
        else
            OpenInBrowser(QStringLiteral("https://example.com/download/"));
    }
    QCOMPARE(prompt.Texts(), QStringList{message});
    // The failure must be shown as an error message, not as an information message.
    QCOMPARE(prompt.Asked().front().Kind, TMessageKind::Error);
}

QTEST_MAIN(TestDesktopLinks)
#include "tst_desktoplinks.moc"
