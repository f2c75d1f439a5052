#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// Why no answer came, as far as the user can act on it.
enum class TWebFailure {
    None,          // a reply came
    HostNotFound,  // the server's name could not be looked up
    TimedOut,      // no whole answer within the time allowed
    Refused,       // the server could not be reached
    Redirects,     // sent on more often than allowed
    Other,
};

// What a web server answered, or why no answer came.
struct TWebReply {
    TWebFailure Failure = TWebFailure::None;
    QString Error;          // network error (time-out, refused, too many redirects); empty when a reply came
    long Status = 0;        // status of the last response, after the redirects
    QString ReasonPhrase;   // of that status line ("Not Found")
    QByteArray Body;
};

struct TWebGetOptions {
    QString UserAgent;
    int MaxRedirects = 5;
    int TimeoutMs = 15000;  // the whole request, connecting included
};

// A GET over HTTP/1.0 with libcurl on a worker thread of its own, so the user
// interface keeps running while the server takes its time. Accept "*/*", no
// caching, no proxy. Destroying the object abandons the request.
class TWebGet : public QObject {
    Q_OBJECT
public:
    TWebGet(const QUrl& url, const TWebGetOptions& options);
    ~TWebGet() override;
    TWebGet(const TWebGet&) = delete;
    TWebGet& operator=(const TWebGet&) = delete;

    // Processes the events until the reply is there. No reply when the program
    // is told to end meanwhile: the request is then abandoned.
    std::optional<TWebReply> Wait();

signals:
    void Finished();

private:
    struct TTransfer;
    std::unique_ptr<TTransfer> m_transfer;
    std::thread m_worker;
};
