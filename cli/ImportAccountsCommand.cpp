#include "ImportAccountsCommand.h"

#include "ChartImportUnit.h"
#include "CliCompanyUnit.h"
#include "ErrorUnit.h"
#include "PromptUnit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <new>

namespace {

const QString SetAccountsOption = QStringLiteral("set-accounts");

int ImportAccounts(const QCommandLineParser& parser)
{
    const QString fileName = QFileInfo(parser.value(QStringLiteral("input"))).absoluteFilePath();
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    // Nobody is there to answer: what the file offers is taken and the count is
    // told. The special accounts decide what every voucher books on, so a script
    // sets them only when it says so; otherwise they are told for a look first.
    const TImportAnswers answers = parser.isSet(SetAccountsOption) ? TImportAnswers::TakeAll : TImportAnswers::TakeFileData;
    // The import's transaction has been rolled back when a fault gets here: the
    // company is as it was, and the script's author learns what to mend.
    const QString notImported = QStringLiteral("Kontoplanen i %1 kunde inte importeras till företaget %2; inget ändrades.")
                                    .arg(QDir::toNativeSeparators(fileName), parser.value(QStringLiteral("database")));
    try {
        return ImportChartOfAccounts(fileName, answers) ? ecSuccess : ecFailed;
    } catch (const EError& error) {
        ShowError(notImported + QStringLiteral(" Rätta felet nedan och kör kommandot igen.") + CRLF + error.Message());
    } catch (const std::bad_alloc&) {
        ShowError(notImported + QStringLiteral(" Minnet räckte inte till; stäng andra program och kör kommandot igen."));
    }
    return ecFailed;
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
        "Kontoplanens konton för öresavrundning (3740), kreditkortsskuld (2890-2899) och ingående moms\n"
        "(2640) föreslås för de inställningar som saknar konto, och representation (6071 och 6072)\n"
        "för de representationstyper som saknar konto. Förslaget skrivs ut men sätts bara\n"
        "med --set-accounts.\n"
        "En fil skriven i UTF-8 eller Windows-1252 i stället för PC8 känns igen; namnen läses då\n"
        "i filens teckenkodning, och det sägs på en rad.\n"
        "Slutkod 0 när filen är läst, även om inget konto saknades, 1 när filen inte kunde\n"
        "importeras (företaget lämnas då som det var), 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("input"), QStringLiteral("SIE-filen som läses."),
                                               QStringLiteral("FIL")), true});
    command.Options.append({QCommandLineOption(SetAccountsOption,
                                               QStringLiteral("Sätter även de föreslagna kontona i inställningarna.")),
                            false});
    command.Run = ImportAccounts;
    return command;
}
