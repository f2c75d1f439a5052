/*
 * Implements the history command. It opens the company, finds a voucher by its number, and prints
 * that voucher's change log as a header row plus one tab-separated line per logged change. The
 * exit code is ecFailed when the company does not open or no voucher has the number.
 */
#include "HistoryCommand.h"

#include "CliCompanyUnit.h"
#include "Invoice_Class.h"
#include "InvoiceHistoryUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"

#include <QCommandLineParser>

namespace {

// Tab-separated, oldest first, so that a script can take a column.
int PrintHistory(const QCommandLineParser& parser)
{
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    const QString number = parser.value(QStringLiteral("invoice"));
    TInvoice invoice;
    // The number is looked up together with the logged-in person's id, and a result of zero or
    // less means no match.
    if (invoice.FindByNumber(number, GetLoginPerson().Id) <= 0) {
        ShowError(QStringLiteral("Det finns ingen verifikation med nummer ") + number + u'.');
        return ecFailed;
    }
    // The header's column order must match the columns list built in the loop below.
    WriteConsole(stdout, QStringLiteral("Tid\tAv\tTabell\tRad\tÄndring\tKolumn\tFöre\tEfter\n"));
    // Lines come out in the order that InvoiceHistory returns them.
    for (const TLoggedChange& change : InvoiceHistory(invoice.Id)) {
        // ChangeKindName turns the kind into text, and the time is formatted by LoggedTimeText.
        const QStringList columns = {LoggedTimeText(change), change.PersonName,
                                     change.Table, change.RowKey, ChangeKindName(change.Kind), change.Column,
                                     change.OldValue, change.NewValue};
        WriteConsole(stdout, columns.join(u'\t') + u'\n');
    }
    return ecSuccess;
}

} // namespace

// Registers history with the company options plus --invoice, which is flagged true.
TCliCommand HistoryCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("history");
    command.Description = QStringLiteral("Skriver ut ändringsloggen för en verifikation.");
    command.Details = QStringLiteral(
        "Skriver en rad per ändrad kolumn, äldst först, med tabb mellan kolumnerna: tid, vem,\n"
        "tabell, rad, ändring (ny, ändrad, borttagen), kolumn, värdet före och efter. Med\n"
        "fakturan kommer dess inköp, deras konteringsrader, kvitton och dimensionsvärden, även\n"
        "borttagna.\n"
        "Slutkod 0 när historiken är skriven, 1 när företaget eller verifikationen inte finns,\n"
        "2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("invoice"), QStringLiteral("Verifikationens nummer."),
                                               QStringLiteral("NR")), true});
    command.Run = PrintHistory;
    return command;
}
