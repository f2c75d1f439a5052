#pragma once

#include <QPointer>

class QWidget;
class TEditChartOfAccountForm;
class TEditRepresentationTypeForm;
class TSelectAccountForm;

// The account picker and the two editors live for the whole run: created once at
// program entry, reused for every use, freed with the main window. While an
// object of this class lives, the accessors below reach its dialogs.
class TAdminDialogs {
public:
    // The dialogs are children of the main window (nullptr in tests), so that they
    // are centred on it.
    explicit TAdminDialogs(QWidget* mainWindow);
    ~TAdminDialogs();
    TAdminDialogs(const TAdminDialogs&) = delete;
    TAdminDialogs& operator=(const TAdminDialogs&) = delete;

private:
    QPointer<TSelectAccountForm> m_selectAccount;
    QPointer<TEditChartOfAccountForm> m_editAccount;
    QPointer<TEditRepresentationTypeForm> m_editRepresentationType;

    friend TSelectAccountForm& SelectAccountForm();
    friend TEditChartOfAccountForm& EditChartOfAccountForm();
    friend TEditRepresentationTypeForm& EditRepresentationTypeForm();
};

// Raise "No administration dialogs created!" while no TAdminDialogs lives.
TSelectAccountForm& SelectAccountForm();
TEditChartOfAccountForm& EditChartOfAccountForm();
TEditRepresentationTypeForm& EditRepresentationTypeForm();

// The account picker as the GUI prompt's PickAccount runs it: the chosen key, or 0.
int PickAccountWithForm();
