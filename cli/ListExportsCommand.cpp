/*
 * Implements the list-exports command. It opens the company and prints a header row, then one
 * tab-separated line for each batch that ReadExportBatches returns, in that order. The exit code
 * is ecFailed only when the company does not open.
 */
#include "ListExportsCommand.h"

#include "CliCompanyUnit.h"
#include "ExportBatchUnit.h"

#include <QCommandLineParser>

namespace {

// An open period end is printed as "-", so the column is never empty.
QString PeriodEnd(TDateTime date)
{
    return IsNoDate(date) ? QStringLiteral("-") : DateToText(date);
}

// Tab-separated, so that a script can take a column.
int ListExports(const QCommandLineParser& parser)
{
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    // The header order must match the columns list below.
    WriteConsole(stdout, QStringLiteral("Nr\tExporterad\tFrån\tTill\tAv\tVerifikationer\tDebet\tFil\tSHA-256\n"));
    for (const TExportBatch& batch : ReadExportBatches()) {
        // The time uses a fixed, locale-free format with seconds, and the debit sum goes through
        // FormatAmountText.
        const QStringList columns = {QString::number(batch.Number),
                                     batch.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                     PeriodEnd(batch.FromDate),
                                     PeriodEnd(batch.ToDate),
                                     batch.PersonName,
                                     QString::number(batch.VoucherCount),
                                     FormatAmountText(batch.DebitSum),
                                     batch.FileName,
                                     batch.FileSHA256};
        WriteConsole(stdout, columns.join(u'\t') + u'\n');
    }
    return ecSuccess;
}

} // namespace

// Registers list-exports, which needs only the shared company options.
TCliCommand ListExportsCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("list-exports");
    command.Description = QStringLiteral("Listar företagets SIE-exporter.");
    command.Details = QStringLiteral(
        "Skriver en rad per export, med tabb mellan kolumnerna: nummer, tid, period, vem som\n"
        "exporterade, antal verifikationer, debetsumma, filen och filens SHA-256. En export skrivs\n"
        "ut igen med export-sie --batch NR --output FIL.\n"
        "Slutkod 0 när listan är skriven, 1 när företaget inte kunde öppnas, 2 vid fel i\n"
        "kommandoraden.");
    command.Options = CompanyOptions();
    command.Run = ListExports;
    return command;
}
