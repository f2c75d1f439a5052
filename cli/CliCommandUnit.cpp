/*
 * Shared pieces for the qvb-cli commands: the company options, usage refusal through EUsage, date
 * options and console output in the local encoding.
 */
#include "CliCommandUnit.h"

#include "ErrorUnit.h"

#include <QCommandLineParser>

// Only --database is required. TCliCompany refuses --user without --password and the other way
// round.
QList<TCliOption> CompanyOptions()
{
    return {
        {QCommandLineOption(QStringLiteral("database"),
                            QStringLiteral("Databasens namn i databasmappen, som i databasvalet."), QStringLiteral("NAMN")),
         true},
        {QCommandLineOption(QStringLiteral("user"), QStringLiteral("Användare, när databasen har fler än en person."),
                            QStringLiteral("NAMN")),
         false},
        {QCommandLineOption(QStringLiteral("password"), QStringLiteral("Användarens lösenord."), QStringLiteral("LÖSENORD")),
         false},
    };
}

void RefuseUsage(const QString& message)
{
    throw EUsage(message);
}

TDateTime DateOption(const QCommandLineParser& parser, const QString& name)
{
    const QString text = parser.value(name);
    if (text.trimmed().isEmpty())
        return 0;
    TDateTime date = 0;
    try {
        // A conversion error is swallowed, so a text that throws and a text that parses to 0 both
        // end in RefuseUsage.
        date = ParseDateEntry(text);
    } catch (const EConvertError&) {
    }
    if (date == 0)
        RefuseUsage(QStringLiteral("Ogiltigt datum för --") + name + QStringLiteral(": ") + text);
    return date;
}

void WriteConsole(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}
