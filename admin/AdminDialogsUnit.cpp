/*
 * Keeps three shared administration dialogs reachable through free accessor functions.
 * Constructing TAdminDialogs creates the dialogs and registers the object in a function-local
 * static pointer. The accessors go through that pointer and throw EError when no object is
 * registered or the dialog they want has already been deleted.
 */
#include "AdminDialogsUnit.h"

#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "ErrorUnit.h"
#include "SelectAccountFormUnit.h"

namespace {

TAdminDialogs*& CurrentDialogs()
{
    static TAdminDialogs* dialogs = nullptr;
    return dialogs;
}

template <class T>
T& Existing(const QPointer<T>& dialog)
{
    // A null QPointer means the dialog was deleted, for instance together with its parent window.
    if (!dialog)
        throw EError(QStringLiteral("No administration dialogs created!"));
    return *dialog;
}

TAdminDialogs& Dialogs()
{
    if (!CurrentDialogs())
        throw EError(QStringLiteral("No administration dialogs created!"));
    return *CurrentDialogs();
}

} // namespace

TAdminDialogs::TAdminDialogs(QWidget* mainWindow)
    : m_selectAccount(new TSelectAccountForm(mainWindow)), m_editAccount(new TEditChartOfAccountForm(mainWindow)),
      m_editRepresentationType(new TEditRepresentationTypeForm(mainWindow))
{
    CurrentDialogs() = this;
}

TAdminDialogs::~TAdminDialogs()
{
    // Only the registered object clears the pointer, so destroying an older object leaves a newer
    // one reachable.
    if (CurrentDialogs() == this)
        CurrentDialogs() = nullptr;
    // A QPointer becomes null once its dialog is deleted elsewhere, and deleting a null pointer
    // does nothing.
    delete m_selectAccount.data();
    delete m_editAccount.data();
    delete m_editRepresentationType.data();
}

TSelectAccountForm& SelectAccountForm()
{
    return Existing(Dialogs().m_selectAccount);
}

TEditChartOfAccountForm& EditChartOfAccountForm()
{
    return Existing(Dialogs().m_editAccount);
}

TEditRepresentationTypeForm& EditRepresentationTypeForm()
{
    return Existing(Dialogs().m_editRepresentationType);
}

int PickAccountWithForm()
{
    return SelectAccountForm().Execute();
}
