#include "RememberedEntryUnit.h"

#include "ConfigFileUnit.h"

#include <QComboBox>

void SelectRememberedEntry(QComboBox& list, const QString& section, const QString& key)
{
    const QString remembered = ReadIniString(GetIniFileName(), section, key);
    if (remembered.isEmpty())
        list.setCurrentIndex(list.count() > 0 ? 0 : -1);
    else
        // A fixed-string match without the case-sensitive flag ignores case.
        list.setCurrentIndex(list.findText(remembered, Qt::MatchFixedString));
}
