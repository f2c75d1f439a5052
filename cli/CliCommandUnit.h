#pragma once

#include "ValueConversionUnit.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <cstdio>
#include <functional>

class QCommandLineParser;

// One subcommand of qvb-cli: its name, what it does, its options and its run.
// A subcommand reads its options from the parser after they were checked.

enum TExitCode : int { ecSuccess = 0, ecFailed = 1, ecUsage = 2 };

// A wrong command line: printed with the command's usage line, exit code 2.
class EUsage {
public:
    explicit EUsage(QString message) : m_message(std::move(message)) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

struct TCliOption {
    QCommandLineOption Option;
    bool Required = false;
};

struct TCliCommand {
    QString Name;
    QString Description;      // one line for the command list
    QString Details;          // what the help of the command adds below its options
    QList<TCliOption> Options;
    QString Argument;         // the value name of its one positional argument ("FIL"); empty for none
    bool ManyArguments = false; // the argument may be given more than once ("FIL…"), at least once
    std::function<int(const QCommandLineParser&)> Run;
};

// The options every command that opens a company takes.
QList<TCliOption> CompanyOptions();

// The date option as typed in the program (240101, 2024-01-01 ...); an empty text
// is no date (0, an open end of a period). Raises EUsage for anything else.
TDateTime DateOption(const QCommandLineParser& parser, const QString& name);

// Raised by a command when its options do not go together.
[[noreturn]] void RefuseUsage(const QString& message);

// Writes the text in the console's encoding.
void WriteConsole(FILE* stream, const QString& text);
