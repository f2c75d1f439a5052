#pragma once

#include "PromptUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>

// Answers the program's questions from a script and records what was asked.
// Installs itself as the prompt while it lives.
class TScriptedPrompt : public IPrompt {
public:
    struct TAsked {
        TMessageKind Kind;
        QString Text;
        TButtons Buttons;
        std::optional<TAnswer> Default;
        TEcho Echo = TEcho::Plain;   // of an input question
    };

    TScriptedPrompt();
    ~TScriptedPrompt() override;

    // The next answers, in order; a message with no scripted answer gets OK/Yes
    // for a one-button box and fails the test otherwise.
    void Answer(TAnswer answer) { m_answers.push_back(answer); }
    void AnswerInput(const QString& text) { m_inputs.push_back(text); }
    void AnswerFileName(const QString& path) { m_fileNames.push_back(path); }
    // The key the account picker returns next; 0 (closed without a choice) when none is scripted.
    void AnswerAccount(int accountId) { m_accounts.push_back(accountId); }
    int AccountPicks() const { return m_accountPicks; }
    // Where the next new company is kept; a file when nothing is scripted.
    // The proposal the program made is kept in ProposedServer.
    void AnswerCompanyPlace(TCompanyPlace place, const TServerCompany& server = {})
    {
        m_places.push_back(std::make_pair(place, server));
    }
    // Cancels the next question of where a new company is kept.
    void CancelCompanyPlace() { m_places.push_back(std::nullopt); }

    const QList<TAsked>& Asked() const { return m_asked; }
    QStringList Texts() const;
    int Beeps() const { return m_beeps; }
    void Reset();

    TAnswer Message(TMessageKind kind, const QString& text, TButtons buttons,
                    std::optional<TAnswer> defaultAnswer = std::nullopt) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                    TEcho echo = TEcho::Plain) override;
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& proposedName, const QString& filter) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    int PickAccount() override;
    bool AskCompanyPlace(const QString& name, TCompanyPlace& place, TServerCompany& server) override;
    void Beep() override { ++m_beeps; }

    QString LastProposedName;
    TServerCompany ProposedServer;

private:
    QList<TAsked> m_asked;
    std::deque<TAnswer> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QString> m_fileNames;
    std::deque<int> m_accounts;
    std::deque<std::optional<std::pair<TCompanyPlace, TServerCompany>>> m_places;
    int m_accountPicks = 0;
    int m_beeps = 0;
};
