#pragma once

#include "ServerCompanyUnit.h"

#include <QString>
#include <QStringList>
#include <optional>

// The one seam through which the program asks or tells the user anything.
// The GUI installs a prompt that shows real dialogs, the command-line program
// one that writes to standard error, and tests a scripted one.
enum class TMessageKind { Error, Warning, Information, Confirmation };
enum class TButtons { OK, YesNo, OKCancel, Yes, YesNoCancel };
enum class TAnswer { OK, Cancel, Yes, No };
// Where a new company is kept: a database file in the database folder, or a
// catalogue on a PostgreSQL server.
enum class TCompanyPlace { File, Server };
// How the text typed into an input question shows: a password as dots, so
// that nobody reads it over the user's shoulder.
enum class TEcho { Plain, Hidden };

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // The default button (Enter) is the first of the set unless another is named: a
    // question whose first answer is the risky one names the safe one.
    virtual TAnswer Message(TMessageKind kind, const QString& text, TButtons buttons,
                            std::optional<TAnswer> defaultAnswer = std::nullopt) = 0;
    // Returns false when the user cancels; value holds the proposal on entry.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                            TEcho echo = TEcho::Plain) = 0;
    // Return the chosen path, or the empty text when the user cancels.
    virtual QString SaveFileName(const QString& caption, const QString& folder,
                                 const QString& proposedName, const QString& filter) = 0;
    virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    // Lets the user pick an account from the chart; returns its key
    // (ChartOfAccount_ID), or 0 when the user closes the picker without a choice.
    virtual int PickAccount() = 0;
    // Asks where the new company `name` is kept and, on a server, which server,
    // catalogue and user; `server` holds the proposal on entry. Returns false when
    // the user cancels.
    virtual bool AskCompanyPlace(const QString& name, TCompanyPlace& place, TServerCompany& server) = 0;
    virtual void Beep() = 0;
};

// The prompt in use; the console prompt until someone installs another.
IPrompt& Prompt();
// Installs a prompt (not owned); nullptr restores the console prompt.
void SetPrompt(IPrompt* prompt);

// Writes messages to standard error and answers every question with its
// cautious default (No, Cancel), since nobody can answer it.
class TConsolePrompt : public IPrompt {
public:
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
};

// Shorthands for the plain OK boxes.
void ShowError(const QString& text);
void ShowWarning(const QString& text);
void ShowInformation(const QString& text);
