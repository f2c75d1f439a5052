#pragma once

#include <QWidget>

class QPushButton;
class QTabWidget;
class TEntryField;
class TGeneralPage;
class TOtherPage;

// "Inställningar": the company settings of the open database, one page each:
// "Allmänna", the lists of representation types, accounts, persons and cards,
// and "Övrigt". The fields of "Allmänna" and "Övrigt" are stored by "&Spara" and
// "Verkställ"; the lists store each change at once, whatever button later closes
// the window.
class TSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);
    ~TSettingsForm() override;

    // Stores the fields of "Allmänna" and "Övrigt"; false (and nothing stored)
    // when a VAT rate is not a number.
    bool StoreFields();

    // Reached directly by the main window's tests; the settings' own tests find
    // widgets by object name, and these go once those tests do the same.
    QTabWidget* PageControl1;
    QPushButton* OkButton;
    TEntryField* UserNameEdit_Firstname;
    TEntryField* UserNameEdit_Lastname;

signals:
    // The logged-in user's name was stored: the main window's caption names the user.
    void UserRenamed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkButtonClick();
    void ApplyButtonClick();

    TGeneralPage* m_general;
    TOtherPage* m_other;
    QPushButton* m_applyButton;
    bool m_framed = false;
};
