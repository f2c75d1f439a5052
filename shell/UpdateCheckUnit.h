#pragma once

#include "ValueConversionUnit.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// "Sök efter uppdatering...": asks the product's web server for the newest
// version and offers its download page when it is newer than this build.

// Where the request goes: SETTINGS/UPDATEURL of qvb.ini, else the product's server.
QUrl UpdateAddress();
// The download page on the server of the update address.
QUrl DownloadAddress(const QUrl& updateAddress);
// "QVB update " + version + " (" + build date + ")".
QString UpdateUserAgent();

// How long the server may take for the whole answer.
inline constexpr int UpdateTimeoutMs = 15000;

// The newest version as the server states it.
struct TUpdateInfo {
    TDateTime Date = 0;
    QString Version;
};
// Line 1 the date "yyyy-mm-dd", line 2 the version; further lines are ignored.
// Raises EError for fewer than two lines or a first line that is no date.
TUpdateInfo ParseUpdateReply(const QByteArray& body);

// The whole command, with its dialogs; returns at once when the program is
// told to end while the server is asked. While it waits the pointer is busy and
// showStatus (when given) is told what goes on; it is given an empty text after.
void CheckForUpdate(const QUrl& address = UpdateAddress(), int timeoutMs = UpdateTimeoutMs,
                    const std::function<void(const QString&)>& showStatus = {});
