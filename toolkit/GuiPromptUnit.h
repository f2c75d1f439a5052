#pragma once

#include "PromptUnit.h"

#include <functional>

class QWidget;

// The prompt of the GUI: modal message boxes, the input dialog and the file
// dialogs, with Swedish button texts. Installs itself while it lives.
class TGuiPrompt : public IPrompt {
public:
    TGuiPrompt();
    ~TGuiPrompt() override;
    TGuiPrompt(const TGuiPrompt&) = delete;
    TGuiPrompt& operator=(const TGuiPrompt&) = delete;

    TAnswer Message(TMessageKind kind, const QString& text, TButtons buttons,
                    std::optional<TAnswer> defaultAnswer = std::nullopt) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                    TEcho echo = TEcho::Plain) override;
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& proposedName, const QString& filter) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    int PickAccount() override;
    bool AskCompanyPlace(const QString& name, TCompanyPlace& place, TServerCompany& server) override;
    void Beep() override;

    // The picker dialog is kept for the whole run with the administration's
    // dialogs, which the toolkit cannot reach; the shell hands it in here.
    void SetAccountPicker(std::function<int()> picker) { m_accountPicker = std::move(picker); }

private:
    std::function<int()> m_accountPicker;
};

// Messages are joined with CR LF; a label wants plain line feeds.
QString DisplayLines(const QString& text);
