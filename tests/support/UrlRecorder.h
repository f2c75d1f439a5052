#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Stands in for the desktop's program of one URL scheme while it lives, and
// records the addresses it was asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit TUrlRecorder(const QString& scheme);
    ~TUrlRecorder() override;
    TUrlRecorder(const TUrlRecorder&) = delete;
    TUrlRecorder& operator=(const TUrlRecorder&) = delete;

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.append(url); }

private:
    QString m_scheme;
};
