#include "ImportAccountsCommand.h"

#include "ChartImportUnit.h"
#include "CliCompanyUnit.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

int ImportAccounts(const QCommandLineParser& parser)
{
    const QString fileName = QFileInfo(parser.value(QStringLiteral("input"))).absoluteFilePath();
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    // Nobody is there to answer: what the file offers is taken, and the count is told.
    return ImportChartOfAccounts(fileName, false) ? ecSuccess : ecFailed;
}

} // namespace

TCliCommand ImportAccountsCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("import-accounts");
    command.Description = QStringLiteral("Lägger till kontona i en SIE-fils kontoplan som företaget saknar.");
    command.Details = QStringLiteral(
        "Läser en SIE-fil (typ 1 till 4, PC8) från företagets bokföringsprogram och lägger till de\n"
        "konton (#KONTO) som kontoplanen saknar; befintliga konton ändras inte. Ett tomt bolagsnamn,\n"
        "organisationsnummer och räkenskapsår hämtas från filen.\n"
        "Slutkod 0 när filen är läst, även om inget konto saknades, 1 när filen inte kunde\n"
        "importeras, 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("input"), QStringLiteral("SIE-filen som läses."),
                                               QStringLiteral("FIL")), true});
    command.Run = ImportAccounts;
    return command;
}
