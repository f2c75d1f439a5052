/*
 * Implements the export-sie command in one of two ways. With --batch it writes the file of an
 * earlier export again by its number. Otherwise it exports the period's unexported invoices to
 * --output and stores the period in the company settings. Each option is checked before
 * TCliCompany opens the company, so a usage error never needs a login. The company stays open
 * while the export runs. An EError is shown and gives ecFailed.
 */
#include "ExportSieCommand.h"

#include "CliCompanyUnit.h"
#include "ErrorUnit.h"
#include "PromptUnit.h"
#include "SIEExportProcedureUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// One constant serves both the option definition and the checks, so the two names always agree.
const QString BatchOption = QStringLiteral("batch");

// --batch N: the file of an earlier export, written again.
int RewriteBatch(const QCommandLineParser& parser, const QString& fileName)
{
    // A rewrite takes its period from the earlier batch, so --from or --to given with --batch is
    // refused.
    if (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to")))
        RefuseUsage(QStringLiteral("--batch anges utan --from och --to"));
    bool isNumber = false;
    // "--batch 3" gives 3. "--batch 0", "--batch -1" and "--batch x" are refused.
    const int batchNumber = parser.value(BatchOption).toInt(&isNumber);
    if (!isNumber || batchNumber <= 0)
        RefuseUsage(QStringLiteral("--batch tar ett exportnummer (se list-exports)"));
    // The company is opened only after the arguments pass, and it stays open until the rewrite
    // returns.
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    try {
        // A false result from RewriteSIEExport means no file was written, so ecFailed.
        return RewriteSIEExport(batchNumber, fileName) ? ecSuccess : ecFailed;
    } catch (const EError& error) {
        ShowError(error.Message());
        return ecFailed;
    }
}

int ExportSIE(const QCommandLineParser& parser)
{
    // The output path is made absolute against the current directory before the company is opened.
    if (parser.isSet(BatchOption))
        return RewriteBatch(parser, QFileInfo(parser.value(QStringLiteral("output"))).absoluteFilePath());
    // The period is what an export takes unless it writes an earlier one again.
    for (const QString& name : {QStringLiteral("from"), QStringLiteral("to")}) {
        // Only the presence of --from and --to is checked here. DateOption parses their values.
        if (!parser.isSet(name))
            RefuseUsage(QStringLiteral("Flaggan --") + name + QStringLiteral(" saknas"));
    }
    TSIEExportRequest request;
    request.FromDate = DateOption(parser, QStringLiteral("from"));
    request.ToDate = DateOption(parser, QStringLiteral("to"));
    request.FileName = QFileInfo(parser.value(QStringLiteral("output"))).absoluteFilePath();

    // The company is opened after the whole request is built from the command line.
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    // The period of the last export, as the export window keeps it.
    request.StoreDates = [&request] {
        SetSetting(CompanySetting::ExportFrom, DateToText(request.FromDate));
        SetSetting(CompanySetting::ExportTo, DateToText(request.ToDate));
    };
    try {
        // Only the Exported result counts as success. Every other result gives ecFailed.
        return RunSIEExport(request) == TSIEExportResult::Exported ? ecSuccess : ecFailed;
    } catch (const EError& error) {
        ShowError(error.Message());
        return ecFailed;
    }
}

} // namespace

// Starts from the shared company options and adds the period, batch and output options. Of the
// added options only --output is flagged true.
TCliCommand ExportSieCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("export-sie");
    command.Description = QStringLiteral("Exporterar periodens ej exporterade fakturor till en SIE-fil.");
    command.Details = QStringLiteral(
        "Exporterar de ej exporterade fakturorna vars bokföringsdatum ligger i perioden till en\n"
        "SIE-fil och markerar dem som exporterade. Datum skrivs som i programmet (240101,\n"
        "2024-01-01 ...); ett tomt datum lämnar perioden öppen åt det hållet.\n"
        "Varje export får ett nummer (se list-exports); med --batch NR skrivs den exportens fil\n"
        "igen, som den skrevs då men med dagens datum i #GEN, och inget markeras.\n"
        "Slutkod 0 när filen är skriven och fakturorna markerade, 1 när exporten inte gjordes,\n"
        "2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("from"), QStringLiteral("Första bokföringsdatum."),
                                               QStringLiteral("DATUM")), false});
    command.Options.append({QCommandLineOption(QStringLiteral("to"), QStringLiteral("Sista bokföringsdatum."),
                                               QStringLiteral("DATUM")), false});
    command.Options.append({QCommandLineOption(BatchOption, QStringLiteral("Skriver en tidigare exports fil igen."),
                                               QStringLiteral("NR")), false});
    command.Options.append({QCommandLineOption(QStringLiteral("output"), QStringLiteral("SIE-filen som skrivs."),
                                               QStringLiteral("FIL")), true});
    command.Run = ExportSIE;
    return command;
}
