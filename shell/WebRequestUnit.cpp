/*
 * Runs one HTTP GET with libcurl's multi interface on a worker thread, while the calling thread
 * waits in a nested Qt event loop. The constructor prepares a TTransfer (handles, headers,
 * callbacks) and starts the thread. The thread runs Run and then posts Finished to the object's
 * thread. Wait runs a local event loop until Finished arrives or the loop is ended another way,
 * and the Done flag decides whether a reply exists. Both threads share the TTransfer: the worker
 * fills Reply and sets Done last. Destroying the object sets Abandoned, wakes the poll and joins
 * the thread before the handles are freed.
 */
#include "WebRequestUnit.h"

#include <QEventLoop>

#include <curl/curl.h>

#include <mutex>

namespace {

void InitialiseCurlOnce()
{
    static std::once_flag once;
    // curl_global_init must not run on several threads at once, and call_once makes it a single
    // call however many requests start.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "HTTP/1.0 404 Not Found" gives "Not Found"; an empty text for anything else.
QString ReasonOfStatusLine(const QByteArray& line)
{
    if (!line.startsWith("HTTP/"))
        return {};
    // "HTTP/1.1 404 Not Found\r\n" is trimmed and split into "HTTP/1.1", "404", "Not" and "Found",
    // and the parts from the third on are joined back into "Not Found". A line with no phrase,
    // such as "HTTP/2 200", has two parts and gives an empty text.
    const QList<QByteArray> parts = line.trimmed().split(' ');
    return parts.size() < 3 ? QString() : QString::fromLatin1(parts.mid(2).join(' '));
}

TWebFailure FailureOf(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    // A proxy name that cannot be resolved is reported as a host not found. Codes not listed
    // become Other.
    case CURLE_COULDNT_RESOLVE_PROXY: return TWebFailure::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT: return TWebFailure::TimedOut;
    case CURLE_COULDNT_CONNECT: return TWebFailure::Refused;
    case CURLE_TOO_MANY_REDIRECTS: return TWebFailure::Redirects;
    default: return TWebFailure::Other;
    }
}

} // namespace

struct TWebGet::TTransfer {
    CURLM* Multi = nullptr;
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    // libcurl writes its message here. The buffer lives exactly as long as the easy handle,
    // because both are members of the same object.
    char ErrorText[CURL_ERROR_SIZE] = {};
    TWebReply Reply;
    // These are atomic because the worker thread writes them while the calling thread reads them.
    std::atomic<bool> Abandoned = false;
    std::atomic<bool> Done = false;

    ~TTransfer()
    {
        // The easy handle leaves the multi handle before either is freed. The header list goes
        // last, because the easy handle refers to it until then.
        curl_multi_remove_handle(Multi, Easy);
        curl_easy_cleanup(Easy);
        curl_multi_cleanup(Multi);
        curl_slist_free_all(Headers);
    }

    static size_t TakeBody(char* data, size_t size, size_t count, void* self)
    {
        static_cast<TTransfer*>(self)->Reply.Body.append(data, qsizetype(size * count));
        // Returning the full count tells libcurl that everything was taken; any other value would
        // abort the transfer. The body grows across calls.
        return size * count;
    }

    // Every response of a redirect chain starts with its status line; the last one counts.
    static size_t TakeHeader(char* data, size_t size, size_t count, void* self)
    {
        const QByteArray line(data, qsizetype(size * count));
        // Each header line arrives on its own, and only status lines change the phrase, so after
        // redirects the final response's phrase remains.
        if (line.startsWith("HTTP/"))
            static_cast<TTransfer*>(self)->Reply.ReasonPhrase = ReasonOfStatusLine(line);
        return size * count;
    }

    void Prepare(const QUrl& url, const TWebGetOptions& options)
    {
        Multi = curl_multi_init();
        Easy = curl_easy_init();
        Headers = curl_slist_append(Headers, "Accept: */*");
        Headers = curl_slist_append(Headers, "Cache-Control: no-cache");
        Headers = curl_slist_append(Headers, "Pragma: no-cache");
        curl_easy_setopt(Easy, CURLOPT_URL, url.toEncoded().constData());
        curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(Easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers);
        curl_easy_setopt(Easy, CURLOPT_USERAGENT, options.UserAgent.toUtf8().constData());
        curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, long(options.MaxRedirects));
        // The empty text switches off every proxy, also those of the environment.
        curl_easy_setopt(Easy, CURLOPT_PROXY, "");
        curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, long(options.TimeoutMs));
        // Without signals, libcurl's time-outs work on a worker thread.
        curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorText);
        curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &TTransfer::TakeBody);
        // The object's address is handed to libcurl for the callbacks and the error buffer. It
        // stays fixed because TWebGet holds the transfer through a unique_ptr.
        curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &TTransfer::TakeHeader);
        curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this);
        curl_multi_add_handle(Multi, Easy);
    }

    // The worker: drives the transfer until it ends or is abandoned.
    void Run()
    {
        int running = 1;
        // Abandoned is checked every round. The poll waits at most 1000 ms, and the destructor's
        // wakeup cuts that wait short.
        while (running && !Abandoned) {
            if (curl_multi_perform(Multi, &running) != CURLM_OK)
                break;
            if (running && curl_multi_poll(Multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
                break;
        }
        // The result stays ABORTED_BY_CALLBACK when no done message came (the transfer was
        // abandoned or the multi handle failed), and FailureOf turns it into Other.
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(Multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        }
        if (result == CURLE_OK) {
            // The status is read only for a finished transfer. A 404 counts as a finished transfer
            // here, and the caller judges it.
            curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Reply.Status);
        } else {
            Reply.Failure = FailureOf(result);
            // libcurl's detailed buffer text is preferred, with the code's generic text as the
            // fallback.
            Reply.Error = QString::fromUtf8(ErrorText[0] ? ErrorText : curl_easy_strerror(result)).trimmed();
        }
        // Done is set last, so Reply is complete before the other thread can see Done.
        Done = true;
    }
};

TWebGet::TWebGet(const QUrl& url, const TWebGetOptions& options) : m_transfer(std::make_unique<TTransfer>())
{
    InitialiseCurlOnce();
    m_transfer->Prepare(url, options);
    // Finished is posted to the object's own thread, so that thread's event loop handles it and
    // Wait's loop can quit.
    m_worker = std::thread([this] {
        m_transfer->Run();
        QMetaObject::invokeMethod(this, &TWebGet::Finished, Qt::QueuedConnection);
    });
}

TWebGet::~TWebGet()
{
    // The order is flag, wake, join: the worker leaves its loop, and only after the join does
    // m_transfer's destructor free the handles.
    m_transfer->Abandoned = true;
    curl_multi_wakeup(m_transfer->Multi);
    m_worker.join();
}

std::optional<TWebReply> TWebGet::Wait()
{
    // A transfer that is already done needs no event loop.
    if (!m_transfer->Done) {
        QEventLoop loop;
        connect(this, &TWebGet::Finished, &loop, &QEventLoop::quit);
        // Ending the program ends every running event loop, this one too.
        loop.exec();
    }
    // Done, not the way the loop ended, decides the result: a loop quit for any other reason gives
    // no reply.
    if (!m_transfer->Done)
        return std::nullopt;
    return m_transfer->Reply;
}
