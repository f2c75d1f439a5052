// The update check against a small web server of the test's own on 127.0.0.1.
#include "UpdateCheckUnit.h"

#include "ConfigFileUnit.h"
#include "ScriptedPrompt.h"
#include "UrlRecorder.h"
#include "WebRequestUnit.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers GET requests by their path:
//   /reply/<name>  the body of that name with 200 OK
//   /missing       404 Not Found
//   /hop/<n>       a redirect to /hop/<n-1>; /hop/0 answers as /reply/newer
//   /silent        reads the request and never answers
class TUpdateServer : public QObject {
    Q_OBJECT
public:
    // Listens on the loopback address at a port the system picks, which Address reads back. A
    // failed listen is recorded as a test failure, and the constructor returns early.
    TUpdateServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TUpdateServer::Accept);
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    QUrl Address(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    QList<QByteArray> Requests;   // every request head received, in order

private:
    // One newConnection signal can stand for several waiting connections, so the loop drains them
    // all. Each socket is parented to the server, so it lives until the server is destroyed.
    void Accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    }

    // A request head may arrive over several readyRead calls, so the bytes gather per socket until
    // the blank line that ends the head. The path is the second space-separated word: "GET
    // /reply/same HTTP/1.0" gives "/reply/same".
    void Read(QTcpSocket* socket)
    {
        QByteArray& head = m_heads[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        Requests.append(head);
        const QByteArray path = head.split(' ').value(1);
        // The silent socket stays open and unanswered until the server object goes away with the
        // test.
        if (path == "/silent")
            return;
        socket->write(Response(path));
        // The reply is HTTP/1.0 with no keep-alive, so the connection closes after writing. Qt
        // sends the buffered bytes before it closes.
        socket->disconnectFromHost();
    }

    static QByteArray Response(const QByteArray& path)
    {
        static const QMap<QByteArray, QByteArray> bodies = {
            {"same", "2012-02-09\r\n4.0.6\r\n"},
            {"newer", "2012-02-10\r\n4.0.7\r\n"},
            {"older", "2011-12-24\r\n4.0.5\r\n"},
            {"three", "2012-02-10\r\n4.1 beta\r\nsomething else\r\n"},
            {"linefeeds", "2012-02-10\n4.0.7"},
            {"one", "2012-02-10\r\n"},
            {"empty", ""},
            {"nodate", "snart\r\n4.0.7\r\n"},
        };
        if (path.startsWith("/hop/")) {
            // Five characters strip "/hop/". So /hop/6 redirects to /hop/5 and onward down to
            // /hop/0, six redirects in all. A non-numeric count parses as 0 and answers at once.
            const int hops = path.mid(5).toInt();
            if (hops > 0)
                return "HTTP/1.0 302 Found\r\nLocation: /hop/" + QByteArray::number(hops - 1)
                       + "\r\nContent-Length: 0\r\n\r\n";
            return Ok(bodies["newer"]);
        }
        // Seven characters strip "/reply/". An unknown name falls through to the 404.
        if (path.startsWith("/reply/") && bodies.contains(path.mid(7)))
            return Ok(bodies[path.mid(7)]);
        return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    }

    static QByteArray Ok(const QByteArray& body)
    {
        // Content-Length counts the body's bytes, so the empty body is sent with length 0.
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n" + body;
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_heads;
};

// The reason in Swedish, then the technical line.
QString ErrorText(const QString& reason, const QString& technical)
{
    // The parts are joined with CRLF, so tests that split the text on "\r\n" find the reason at
    // index 1 and the technical line at index 2.
    return QStringLiteral("Ett fel uppstod när servern skulle kontaktas:\r\n") + reason + QStringLiteral("\r\n")
           + technical + QStringLiteral("\r\n\r\nFörsök igen senare.");
}

const QString UnreadableReply = QStringLiteral("Serverns svar gick inte att läsa som versionsuppgifter.");

const QString NoUpdate = QStringLiteral("Ingen ny uppdatering finns tillgänglig.");

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void requestIsHttp10WithoutCacheOrProxy();
    void yesOpensTheDownloadPage();
    void silentServerTimesOutWhileTheWindowRuns();
    void unknownHostIsToldInSwedish();
    void addressComesFromTheIni();
    void abandonedRequestEndsAtOnce();
    // Ends the application's event loops for good: keep it the last test.
    void endingTheProgramAbandonsTheCheck();
};

// The dates are compared with the build date 2012-02-09 that the User-Agent shows. The same or an
// earlier date means no update. A later date brings a Yes/No offer, and its version comes from the
// second line. A third line is ignored, and bare line feeds are accepted. Fewer than two lines, an
// unparsable date, an HTTP error, or more than five redirects each end in an error.
void TestUpdateCheck::replies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TMessageKind>("kind");
    QTest::addColumn<TButtons>("buttons");
    QTest::addColumn<QString>("text");
    // Every offering row replies with 2012-02-10, so only the version is filled in.
    const QString offer = QStringLiteral("En ny version finns tillgänglig (%1/2012-02-10). Vill du ladda ner denna?");
    const auto info = TMessageKind::Information;
    const auto error = TMessageKind::Error;
    QTest::newRow("build date") << "/reply/same" << info << TButtons::OK << NoUpdate;
    QTest::newRow("older") << "/reply/older" << info << TButtons::OK << NoUpdate;
    QTest::newRow("a day later") << "/reply/newer" << info << TButtons::YesNo << offer.arg("4.0.7");
    QTest::newRow("three lines") << "/reply/three" << info << TButtons::YesNo << offer.arg("4.1 beta");
    QTest::newRow("line feeds") << "/reply/linefeeds" << info << TButtons::YesNo << offer.arg("4.0.7");
    QTest::newRow("one line") << "/reply/one" << error << TButtons::OK
                              << ErrorText(UnreadableReply, "The reply has 1 line(s), expected two");
    QTest::newRow("empty") << "/reply/empty" << error << TButtons::OK
                           << ErrorText(UnreadableReply, "The reply has 0 line(s), expected two");
    QTest::newRow("no date") << "/reply/nodate" << error << TButtons::OK
                             << ErrorText(UnreadableReply, "'snart' är inget giltigt datum.");
    QTest::newRow("404") << "/missing" << error << TButtons::OK
                         << ErrorText("Servern svarade med felkod 404.", "Not Found");
    QTest::newRow("5 redirects") << "/hop/5" << info << TButtons::YesNo << offer.arg("4.0.7");
    QTest::newRow("6 redirects") << "/hop/6" << error << TButtons::OK
                                 << ErrorText("Servern skickade frågan vidare för många gånger.",
                                              "Maximum (5) redirects followed");
}

// Each row expects exactly one prompt, checked right after CheckForUpdate returns. The whole
// exchange therefore completes within that call.
void TestUpdateCheck::replies()
{
    QFETCH(QString, path);
    QFETCH(TMessageKind, kind);
    QFETCH(TButtons, buttons);
    QFETCH(QString, text);
    TUpdateServer server;
    TScriptedPrompt prompt;
    // Answering No keeps the offer rows from opening a download page.
    prompt.Answer(TAnswer::No);
    CheckForUpdate(server.Address(path));
    QCOMPARE(prompt.Texts(), QStringList{text});
    QCOMPARE(prompt.Asked().front().Kind, kind);
    QCOMPARE(prompt.Asked().front().Buttons, buttons);
}

// The proxy variable points at a port with nothing behind it. The check still succeeds, which
// shows the environment's proxy is not used.
void TestUpdateCheck::requestIsHttp10WithoutCacheOrProxy()
{
    TUpdateServer server;
    const TScriptedPrompt prompt;
    // A proxy of the environment that does not exist: asking it would fail.
    qputenv("http_proxy", "http://127.0.0.1:9");
    CheckForUpdate(server.Address(QStringLiteral("/reply/same")));
    // Unset straight away so that later tests see no proxy.
    qunsetenv("http_proxy");
    QCOMPARE(prompt.Texts(), QStringList{NoUpdate});
    QCOMPARE(server.Requests.size(), 1);
    // Splitting on the line feed leaves each line's carriage return in place, which is why the
    // expected lines end in "\r".
    const QList<QByteArray> lines = server.Requests.front().split('\n');
    QCOMPARE(lines.front(), QByteArray("GET /reply/same HTTP/1.0\r"));
    QVERIFY(lines.contains("User-Agent: QVB update 4.0.6 (2012-02-09)\r"));
    QVERIFY(lines.contains("Accept: */*\r"));
    QVERIFY(lines.contains("Cache-Control: no-cache\r"));
    QVERIFY(lines.contains("Pragma: no-cache\r"));
}

// The recorder captures the URLs opened for the "http" scheme instead of launching a browser. The
// download page is /download/ at the server's root, derived from the update address.
void TestUpdateCheck::yesOpensTheDownloadPage()
{
    TUpdateServer server;
    TUrlRecorder browser(QStringLiteral("http"));
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::Yes);
    CheckForUpdate(server.Address(QStringLiteral("/reply/newer")));
    QCOMPARE(browser.Opened, QList<QUrl>{server.Address(QStringLiteral("/download/"))});
    QCOMPARE(prompt.Texts().size(), 1);
}

// The ticker fires only if events are processed during the call. At 20 ms over a 1500 ms wait,
// about 75 ticks are possible, and at least 20 are required.
void TestUpdateCheck::silentServerTimesOutWhileTheWindowRuns()
{
    TUpdateServer server;
    const TScriptedPrompt prompt;
    QTimer ticker;
    int ticks = 0;
    int busyTicks = 0;
    QStringList statusTexts;
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::BusyCursor)
            ++busyTicks;
    });
    ticker.start(20);
    constexpr int timeoutMs = 1500;
    QElapsedTimer clock;
    clock.start();
    CheckForUpdate(server.Address(QStringLiteral("/silent")), timeoutMs,
                   [&statusTexts](const QString& text) { statusTexts.append(text); });
    const qint64 waited = clock.elapsed();
    QCOMPARE(prompt.Asked().size(), 1);
    QCOMPARE(prompt.Asked().front().Kind, TMessageKind::Error);
    const QStringList lines = prompt.Texts().front().split(QStringLiteral("\r\n"));
    // The timeout is given in milliseconds and shown in whole and decimal seconds with a comma:
    // 1500 appears as "1,5".
    QCOMPARE(lines.value(1), QStringLiteral("Servern svarade inte inom 1,5 sekunder."));
    QVERIFY2(lines.value(2).contains(QStringLiteral("timed out")), qPrintable(prompt.Texts().front()));
    // The wait must reach the timeout, with up to three seconds' slack for resolution and
    // scheduling.
    QVERIFY2(waited >= timeoutMs && waited < timeoutMs + 3000, qPrintable(QString::number(waited)));
    // The events kept flowing while the server kept silent, and the user saw that it was waited for.
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    // Every tick saw the busy cursor, so it was set before the first event and kept until the end.
    // The cursor is removed afterwards.
    QCOMPARE(busyTicks, ticks);
    QCOMPARE(statusTexts, (QStringList{QStringLiteral("Söker efter uppdatering..."), QString()}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestUpdateCheck::unknownHostIsToldInSwedish()
{
    const TScriptedPrompt prompt;
    // The top-level domain .invalid never resolves.
    CheckForUpdate(QUrl(QStringLiteral("http://uppdatering.invalid/updates/")), 5000);
    QCOMPARE(prompt.Asked().size(), 1);
    const QStringList lines = prompt.Texts().front().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(1), QStringLiteral("Servern uppdatering.invalid hittades inte. Kontrollera att datorn är "
                                            "ansluten till internet."));
    QVERIFY2(!lines.value(2).isEmpty(), qPrintable(prompt.Texts().front()));
}

// A temporary folder as the program path makes the ini file start absent, so the built-in address
// is returned first. After writing UPDATEURL, that value wins, and the download address keeps the
// host and port but replaces the path with /download/.
void TestUpdateCheck::addressComesFromTheIni()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SetProgramPath(folder.path());
    QCOMPARE(UpdateAddress(), QUrl(QStringLiteral("https://www.valdrona.se/updates/")));
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("UPDATEURL"),
                   QStringLiteral("http://intranet.example:8080/qvb/updates/"));
    QCOMPARE(UpdateAddress(), QUrl(QStringLiteral("http://intranet.example:8080/qvb/updates/")));
    QCOMPARE(DownloadAddress(UpdateAddress()), QUrl(QStringLiteral("http://intranet.example:8080/download/")));
    // An empty program path restores the setting for the tests that follow.
    SetProgramPath({});
}

void TestUpdateCheck::abandonedRequestEndsAtOnce()
{
    TUpdateServer server;
    auto request = std::make_unique<TWebGet>(server.Address(QStringLiteral("/silent")),
                                             TWebGetOptions{UpdateUserAgent(), 5, 60000});
    // This spins the event loop until the server has the request, so the reset below abandons a
    // request that is in flight. With a silent server and a long timeout, a 500 ms limit proves
    // the destructor does not wait for an answer.
    QTRY_COMPARE(server.Requests.size(), 1);
    QElapsedTimer clock;
    clock.start();
    request.reset();
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
}

void TestUpdateCheck::endingTheProgramAbandonsTheCheck()
{
    TUpdateServer server;
    const TScriptedPrompt prompt;
    // As in the program: the check runs from the application's event loop, which is told to end.
    qint64 waited = -1;
    // A zero-delay single shot runs the check from inside exec, and the quit follows 300 ms later.
    // If the check never returned, waited would stay at -1.
    QTimer::singleShot(0, qApp, [&] {
        QElapsedTimer clock;
        clock.start();
        CheckForUpdate(server.Address(QStringLiteral("/silent")), 60000);
        waited = clock.elapsed();
    });
    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY2(waited >= 0 && waited < 2000, qPrintable(QString::number(waited)));
    // An abandoned check shows no prompt at all.
    QCOMPARE(prompt.Texts(), QStringList());
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
