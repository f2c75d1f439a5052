#include "UpdateCheckUnit.h"

#include "ConfigFileUnit.h"
#include "DesktopLinksUnit.h"
#include "ErrorUnit.h"
#include "PromptUnit.h"
#include "ValdronaConstantUnit.h"
#include "WebRequestUnit.h"

namespace {

const QString DefaultUpdateAddress = QStringLiteral("https://www.valdrona.se/updates/");

// A status above 399 is a failure, except the two that ask for credentials.
bool IsFailureStatus(long status)
{
    return status > 399 && status != 401 && status != 407;
}

TUpdateInfo AskServer(const TWebReply& reply)
{
    if (!reply.Error.isEmpty())
        throw EError(reply.Error);
    if (IsFailureStatus(reply.Status))
        throw EError(reply.ReasonPhrase.isEmpty() ? QStringLiteral("HTTP status %1").arg(reply.Status)
                                                  : reply.ReasonPhrase);
    return ParseUpdateReply(reply.Body);
}

void ShowOutcome(const TUpdateInfo& newest, const QUrl& address)
{
    if (TextToDate(QString::fromLatin1(BuildDate)) < newest.Date) {
        const QString question = QStringLiteral("En ny version finns tillgänglig (") + newest.Version + u'/'
                                 + DateToText(newest.Date) + QStringLiteral("). Vill du ladda ner denna?");
        if (Prompt().Message(TMessageKind::Information, question, TButtons::YesNo) == TAnswer::Yes)
            OpenInBrowser(DownloadAddress(address).toString());
        return;
    }
    Prompt().Message(TMessageKind::Information, QStringLiteral("Ingen ny uppdatering finns tillgänglig."), TButtons::OK);
}

// The command runs once at a time: the menu stays usable while the server is asked.
class TOneAtATime {
public:
    TOneAtATime() : m_first(!s_running) { s_running = true; }
    ~TOneAtATime()
    {
        if (m_first)
            s_running = false;
    }
    bool First() const { return m_first; }

private:
    static inline bool s_running = false;
    bool m_first;
};

} // namespace

QUrl UpdateAddress()
{
    const QString configured = ReadIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("UPDATEURL"));
    return QUrl(configured.trimmed().isEmpty() ? DefaultUpdateAddress : configured.trimmed());
}

QUrl DownloadAddress(const QUrl& updateAddress)
{
    return updateAddress.resolved(QUrl(QStringLiteral("/download/")));
}

QString UpdateUserAgent()
{
    return QStringLiteral("QVB update ") + QString::fromLatin1(VersionText) + QStringLiteral(" (")
           + QString::fromLatin1(BuildDate) + u')';
}

TUpdateInfo ParseUpdateReply(const QByteArray& body)
{
    QStringList lines = QString::fromUtf8(body).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A line end closes the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        throw EError(QStringLiteral("The reply has %1 line(s), expected two").arg(lines.size()));
    const TDateTime date = TextToDate(lines[0]);
    if (IsNoDate(date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(lines[0]));
    return {date, lines[1]};
}

void CheckForUpdate(const QUrl& address, int timeoutMs)
{
    const TOneAtATime guard;
    if (!guard.First())
        return;
    TUpdateInfo newest;
    try {
        TWebGet request(address, {UpdateUserAgent(), 5, timeoutMs});
        const std::optional<TWebReply> reply = request.Wait();
        if (!reply)
            return;
        newest = AskServer(*reply);
    } catch (const EError& error) {
        Prompt().Message(TMessageKind::Error,
                         QStringLiteral("Ett fel uppstod när servern skulle kontaktas:") + CRLF + error.Message()
                             + CRLF + CRLF + QStringLiteral("Försök igen senare."),
                         TButtons::OK);
        return;
    }
    ShowOutcome(newest, address);
}
