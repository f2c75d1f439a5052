/*
 * Runs the update check: it fetches a short text from the update address through TWebGet, reads it
 * as a date and a version, and then either offers the download page or says that no update exists.
 * CheckForUpdate drives every step. TOneAtATime drops a call made while another is still waiting,
 * and TWaitingForServer shows the busy state only around the request. AskServer turns network
 * errors, failing statuses and unreadable bodies into EUpdateFailure, and ShowOutcome compares the
 * server's date with the build date. Each EError raised ends in one error dialog, and a wait cut
 * short by the program ending shows none.
 */
#include "UpdateCheckUnit.h"

#include "ChildWindowsUnit.h"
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
    // 404 or 500 count as failures, while 401 and 407 go on to be parsed as a body. No status of
    // 399 or lower is a failure here.
    return status > 399 && status != 401 && status != 407;
}

// A failure told first in Swedish, then with the technical line it came with.
class EUpdateFailure : public EError {
public:
    // The dialog shows the Swedish reason first, then a CRLF and the technical text below it.
    EUpdateFailure(const QString& reason, const QString& technical) : EError(reason + CRLF + technical) {}
};

QString Seconds(int ms)
{
    // Whole seconds show without decimals and fractions take a decimal comma: 15000 gives "15" and
    // 2500 gives "2,5".
    return QString::number(ms / 1000.0).replace(u'.', u',');
}

QString NetworkReason(const TWebReply& reply, const QUrl& address, int timeoutMs)
{
    switch (reply.Failure) {
    case TWebFailure::HostNotFound:
        return QStringLiteral("Servern %1 hittades inte. Kontrollera att datorn är ansluten till internet.")
            .arg(address.host());
    case TWebFailure::TimedOut:
        return QStringLiteral("Servern svarade inte inom %1 sekunder.").arg(Seconds(timeoutMs));
    case TWebFailure::Refused:
        return QStringLiteral("Servern %1 gick inte att nå.").arg(address.host());
    case TWebFailure::Redirects:
        return QStringLiteral("Servern skickade frågan vidare för många gånger.");
    // None and Other both fall through to the general text about a broken connection.
    case TWebFailure::None:
    case TWebFailure::Other: break;
    }
    return QStringLiteral("Förbindelsen med servern bröts.");
}

TUpdateInfo AskServer(const TWebReply& reply, const QUrl& address, int timeoutMs)
{
    // A network error leaves no status worth reading, so it is reported first. A failing status
    // comes next, and only after both is the body parsed.
    if (!reply.Error.isEmpty())
        throw EUpdateFailure(NetworkReason(reply, address, timeoutMs), reply.Error);
    if (IsFailureStatus(reply.Status))
        throw EUpdateFailure(QStringLiteral("Servern svarade med felkod %1.").arg(reply.Status),
                             reply.ReasonPhrase.isEmpty() ? QStringLiteral("HTTP status %1").arg(reply.Status)
                                                          : reply.ReasonPhrase);
    // Parse errors are wrapped again, so the user sees the Swedish reason with the parser's
    // message below it.
    try {
        return ParseUpdateReply(reply.Body);
    } catch (const EError& error) {
        throw EUpdateFailure(QStringLiteral("Serverns svar gick inte att läsa som versionsuppgifter."),
                             error.Message());
    }
}

// The busy pointer and the status text while the server is asked.
class TWaitingForServer {
public:
    explicit TWaitingForServer(const std::function<void(const QString&)>& showStatus) : m_showStatus(showStatus)
    {
        if (m_showStatus)
            m_showStatus(QStringLiteral("Söker efter uppdatering..."));
    }
    // The destructor body runs before m_busy is destroyed, so the status text is cleared before
    // the pointer is restored.
    ~TWaitingForServer()
    {
        if (m_showStatus)
            m_showStatus({});
    }
    TWaitingForServer(const TWaitingForServer&) = delete;
    TWaitingForServer& operator=(const TWaitingForServer&) = delete;

private:
    // This is a reference, not a copy, so the function passed in must outlive the object;
    // CheckForUpdate's parameter does.
    const std::function<void(const QString&)>& m_showStatus;
    TBusyCursor m_busy;
};

void ShowOutcome(const TUpdateInfo& newest, const QUrl& address)
{
    // Only a strictly newer server date offers the download. An equal date counts as no update,
    // and the version text is shown but never compared.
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
    // The first guard sets the shared flag. A guard made while the flag is set gets m_first false
    // and leaves the flag alone when destroyed, so only the outer call clears it.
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
    // The setting is trimmed, and an empty or blank one falls back to the built-in address.
    return QUrl(configured.trimmed().isEmpty() ? DefaultUpdateAddress : configured.trimmed());
}

QUrl DownloadAddress(const QUrl& updateAddress)
{
    // The absolute path replaces the whole path but keeps scheme and host: an address with the
    // path /a/b gives the same scheme and host with the path /download/.
    return updateAddress.resolved(QUrl(QStringLiteral("/download/")));
}

QString UpdateUserAgent()
{
    return QStringLiteral("QVB update ") + QString::fromLatin1(VersionText) + QStringLiteral(" (")
           + QString::fromLatin1(BuildDate) + u')';
}

TUpdateInfo ParseUpdateReply(const QByteArray& body)
{
    // Splitting on LF and then dropping a trailing CR accepts both LF and CRLF endings.
    QStringList lines = QString::fromUtf8(body).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A line end closes the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // "D\r\nV\r\n" splits into "D", "V" and an empty piece; the empty piece is removed above,
    // leaving two lines. "D\n\n" keeps an empty version line, since only one empty piece is
    // dropped.
    if (lines.size() < 2)
        throw EError(QStringLiteral("The reply has %1 line(s), expected two").arg(lines.size()));
    const TDateTime date = TextToDate(lines[0]);
    if (IsNoDate(date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(lines[0]));
    // Lines beyond the second are ignored.
    return {date, lines[1]};
}

void CheckForUpdate(const QUrl& address, int timeoutMs, const std::function<void(const QString&)>& showStatus)
{
    // A call made while an earlier one still waits in its event loop returns at once, with no
    // dialog.
    const TOneAtATime guard;
    if (!guard.First())
        return;
    TUpdateInfo newest;
    try {
        std::optional<TWebReply> reply;
        {
            // The inner scope ends the busy state and the request before any dialog can appear.
            // The 5 is the number of redirects followed.
            const TWaitingForServer waiting(showStatus);
            TWebGet request(address, {UpdateUserAgent(), 5, timeoutMs});
            reply = request.Wait();
        }
        // No reply means the wait ended because the program is closing, so nothing is shown.
        if (!reply)
            return;
        newest = AskServer(*reply, address, timeoutMs);
    } catch (const EError& error) {
        Prompt().Message(TMessageKind::Error,
                         QStringLiteral("Ett fel uppstod när servern skulle kontaktas:") + CRLF + error.Message()
                             + CRLF + CRLF + QStringLiteral("Försök igen senare."),
                         TButtons::OK);
        return;
    }
    ShowOutcome(newest, address);
}
