/*
 * check-sie opens its one file argument and runs CheckSIE on it. It prints every problem, errors
 * and warnings alike, one line each, and sets the exit code only from whether any of them is an
 * error.
 */
#include "CheckSieCommand.h"

#include "SIECheckUnit.h"

#include <QCommandLineParser>
#include <QFile>

namespace {

int CheckSIEFile(const QCommandLineParser& parser)
{
    // Relies on the parser having been checked for the declared FIL argument before Run is called.
    const QString fileName = parser.positionalArguments().constFirst();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        WriteConsole(stderr, QStringLiteral("Filen %1 kan inte läsas: %2\n").arg(fileName, file.errorString()));
        // An unreadable file gives its reason on stderr and exit code 1, without running the
        // check.
        return ecFailed;
    }
    const TSIEProblems problems = CheckSIE(file);
    for (const TSIEProblem& problem : problems)
        WriteConsole(stdout, ProblemLine(problem) + u'\n');
    // Warnings alone still give ecSuccess.
    return HasErrors(problems) ? ecFailed : ecSuccess;
}

} // namespace

TCliCommand CheckSieCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("check-sie");
    command.Description = QStringLiteral("Kontrollerar en SIE 4-fil, från programmet eller ett annat.");
    command.Details = QStringLiteral(
        "Läser filen som SIE 4 (PC8, CR LF) och kontrollerar att varje verifikation balanserar.\n"
        "Skriver en rad per problem: fel, eller varning där vanliga program brukar vägra filen\n"
        "(värden inom citattecken i #SIETYP, #FLAGGA, #ORGNR och #FORMAT, texter över 50 tecken,\n"
        "styrtecken). Slutkod 0 när filen är felfri (varningar tillåts), 1 vid fel, 2 vid fel i\n"
        "kommandoraden.");
    command.Argument = QStringLiteral("FIL");
    command.Run = CheckSIEFile;
    return command;
}
