#pragma once

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;
class QString;
class TEntryField;

// Read-only and disabled entry fields of the screens are painted
// with the inactive caption text colour, editable ones with the window colour.
void PaintFieldInactive(QWidget* field, bool inactive);

// A column of command buttons on a panel, each with its key legend before it.
class TButtonColumn {
public:
    TButtonColumn(QWidget* panel, int minimumWidth);
    // An empty key gives a button without legend.
    QPushButton* Add(const QString& key, const char* name, const QString& caption);
    void AddGap(int height);
    void AddStretch();
    QGridLayout* Grid() const { return m_grid; }

private:
    QWidget* m_panel;
    QGridLayout* m_grid;
    int m_minimumWidth;
    int m_row = 0;
};

// The three internal-account fields of a coding page are usable exactly when
// the company uses that internal account.
void EnableInternalAccountFields(TEntryField* costCentre, TEntryField* costUnit, TEntryField* project);

// The action that shows the detailed voucher of an invoice. The printed reports
// lie above the screens, so the program hands it to the windows it opens;
// without it their preview buttons stay disabled.
using TVoucherPreview = std::function<void(int invoiceId)>;
