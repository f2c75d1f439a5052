#pragma once

#include <QString>

// Whether an SIE export may write the file the user named. Writing replaces the
// whole file, so the company's own files (its database, the other databases of
// the database folder, the template company, the configuration file) and any
// file that holds something other than SIE are refused, whatever path or link
// leads to them. Empty when the file may be written; otherwise the message that
// names the file and says what to do.
QString SIETargetRefusal(const QString& fileName);
