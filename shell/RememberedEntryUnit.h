#pragma once

#include <QString>

class QComboBox;

// Selects in the list the entry that qvb.ini remembers from the last time,
// compared without regard to case. With nothing remembered the first entry is
// selected; with a remembered entry that is no longer listed, none.
void SelectRememberedEntry(QComboBox& list, const QString& section, const QString& key);
