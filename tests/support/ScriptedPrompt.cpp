/*
 * Plays the program's prompt in tests. The constructor installs the object through SetPrompt, and
 * the destructor sets the prompt to null. Each kind of question takes its answer from its own
 * queue, front first, and falls back to a fixed answer when that queue is empty. Message and
 * InputQuery also append what was asked to m_asked, which Texts and Asked read back.
 */
#include "ScriptedPrompt.h"

#include <QTest>

TScriptedPrompt::TScriptedPrompt()
{
    SetPrompt(this);
}

TScriptedPrompt::~TScriptedPrompt()
{
    SetPrompt(nullptr);
}

QStringList TScriptedPrompt::Texts() const
{
    QStringList texts;
    for (const TAsked& asked : m_asked)
        texts.append(asked.Text);
    return texts;
}

void TScriptedPrompt::Reset()
{
    m_asked.clear();
    m_answers.clear();
    m_inputs.clear();
    m_fileNames.clear();
    m_accounts.clear();
    m_places.clear();
    m_accountPicks = 0;
    m_beeps = 0;
}

// The question is recorded before it is answered, so an unscripted one shows in Asked too. With
// nothing scripted, only a box of exactly OK or exactly Yes gets that answer; any other box warns
// and gets Cancel.
TAnswer TScriptedPrompt::Message(TMessageKind kind, const QString& text, TButtons buttons,
                                 std::optional<TAnswer> defaultAnswer)
{
    m_asked.append({kind, text, buttons, defaultAnswer});
    if (!m_answers.empty()) {
        const TAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    if (buttons == TButtons::OK)
        return TAnswer::OK;
    if (buttons == TButtons::Yes)
        return TAnswer::Yes;
    qWarning("Unscripted question: %s", qPrintable(text));
    return TAnswer::Cancel;
}

// An input question is recorded as a confirmation with OK and Cancel. With no scripted input it
// reads as cancelled, and value stays as it was.
bool TScriptedPrompt::InputQuery(const QString&, const QString& prompt, QString& value, TEcho echo)
{
    m_asked.append({TMessageKind::Confirmation, prompt, TButtons::OKCancel, std::nullopt, echo});
    if (m_inputs.empty())
        return false;
    value = m_inputs.front();
    m_inputs.pop_front();
    return true;
}

// The proposed name is kept even when no path is scripted, and the empty path then means the
// dialog was cancelled. Save and open dialogs share one queue of file names.
QString TScriptedPrompt::SaveFileName(const QString&, const QString&, const QString& proposedName, const QString&)
{
    LastProposedName = proposedName;
    if (m_fileNames.empty())
        return QString();
    const QString path = m_fileNames.front();
    m_fileNames.pop_front();
    return path;
}

QString TScriptedPrompt::OpenFileName(const QString&, const QString&, const QString&)
{
    if (m_fileNames.empty())
        return QString();
    const QString path = m_fileNames.front();
    m_fileNames.pop_front();
    return path;
}

// The proposal is kept before it can be overwritten. An empty queue answers File, and a scripted
// cancel returns false. A server answer replaces the server, while a file answer leaves it as
// proposed.
bool TScriptedPrompt::AskCompanyPlace(const QString&, TCompanyPlace& place, TServerCompany& server)
{
    ProposedServer = server;
    if (m_places.empty()) {
        place = TCompanyPlace::File;
        return true;
    }
    const auto answer = m_places.front();
    m_places.pop_front();
    if (!answer)
        return false;
    place = answer->first;
    if (place == TCompanyPlace::Server)
        server = answer->second;
    return true;
}

// Every call is counted, even one with nothing scripted, which returns 0.
int TScriptedPrompt::PickAccount()
{
    ++m_accountPicks;
    if (m_accounts.empty())
        return 0;
    const int accountId = m_accounts.front();
    m_accounts.pop_front();
    return accountId;
}
