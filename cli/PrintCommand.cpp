/*
 * Implements the print command, which writes a PDF of either voucher reports or the SIE control
 * print. Print first checks the selection: one voucher by --invoice, or a period with both --from
 * and --to. It then reads the --report names and decides whether the control print is wanted.
 * Other names become report kinds. Every one of these checks happens before the company is opened.
 * After opening, the work goes to PrintControl or PrintVouchers, and an EError from either is
 * shown and gives ecFailed.
 */
#include "PrintCommand.h"

#include "CliCompanyUnit.h"
#include "ErrorUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "SIESelectionUnit.h"
#include "VoucherReportsUnit.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The control print of an SIE export: a report of a period, printed alone.
const QString ControlReportName = QStringLiteral("control");

// Splits on commas, drops empty parts, then trims and lowercases. "SumVer, detver" gives "sumver"
// and "detver".
QStringList ReportNames(const QCommandLineParser& parser)
{
    QStringList names;
    for (const QString& name : parser.value(QStringLiteral("report")).split(u',', Qt::SkipEmptyParts))
        names.append(name.trimmed().toLower());
    return names;
}

// "sumver,detver": the reports in the order given, each once.
std::vector<TVoucherReportKind> ReportKinds(const QStringList& names)
{
    // Keeps the order given and drops repeats: "detver,sumver,detver" gives detver then sumver.
    std::vector<TVoucherReportKind> kinds;
    for (const QString& name : names) {
        const std::optional<TVoucherReportKind> kind = VoucherReportKindByName(name);
        // An unknown name is refused with a list of every known name, control included.
        if (!kind)
            RefuseUsage(QStringLiteral("Okänd rapport: ") + name + QStringLiteral(" (")
                        + (VoucherReportNames() << ControlReportName).join(QStringLiteral(", ")) + u')');
        if (std::find(kinds.cbegin(), kinds.cend(), *kind) == kinds.cend())
            kinds.push_back(*kind);
    }
    // Reached with no kinds when --report holds only commas, such as ",,".
    if (kinds.empty())
        RefuseUsage(QStringLiteral("Ange minst en rapport med --report"));
    return kinds;
}

void CheckSelection(const QCommandLineParser& parser)
{
    // Equal flags mean both selections or neither, and either case is refused.
    const bool byInvoice = parser.isSet(QStringLiteral("invoice"));
    const bool byPeriod = parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"));
    if (byInvoice == byPeriod)
        RefuseUsage(QStringLiteral("Ange antingen --invoice eller --from och --to"));
    // A period needs both ends: --from alone is refused.
    if (byPeriod && !(parser.isSet(QStringLiteral("from")) && parser.isSet(QStringLiteral("to"))))
        RefuseUsage(QStringLiteral("--from och --to anges tillsammans"));
}

// True when the control print is asked for; it takes a period and no other report.
bool ControlPrintWanted(const QCommandLineParser& parser, const QStringList& names)
{
    // Control is checked before ReportKinds runs, so "control" is never looked up as a voucher
    // report.
    if (!names.contains(ControlReportName))
        return false;
    // "control,sumver", or control with --invoice, is refused.
    if (names.size() > 1 || parser.isSet(QStringLiteral("invoice")))
        RefuseUsage(QStringLiteral("Rapporten control skrivs ensam, för en period med --from och --to"));
    return true;
}

// The vouchers of one invoice, by its number, or of every invoice of the period.
int PrintVouchers(const QCommandLineParser& parser, const std::vector<TVoucherReportKind>& kinds,
                  TDateTime fromDate, TDateTime toDate, const QString& fileName)
{
    std::vector<int> invoiceIds;
    QString title;
    if (parser.isSet(QStringLiteral("invoice"))) {
        const QString number = parser.value(QStringLiteral("invoice"));
        TInvoice invoice;
        // The number is looked up with the logged-in person's id, and zero or less means no match.
        if (invoice.FindByNumber(number, GetLoginPerson().Id) <= 0) {
            ShowError(QStringLiteral("Det finns ingen verifikation med nummer ") + number + u'.');
            return ecFailed;
        }
        invoiceIds.push_back(invoice.Id);
        title = QStringLiteral("Verifikation ") + number;
    } else {
        // A period with no invoices writes no file and gives ecFailed.
        invoiceIds = InvoicesOfPeriod(fromDate, toDate);
        if (invoiceIds.empty()) {
            ShowError(NothingToPrintInPeriodMessage);
            return ecFailed;
        }
        title = QStringLiteral("Verifikationer ") + DateToText(fromDate) + QStringLiteral(" – ") + DateToText(toDate);
    }
    // The title names either the single voucher or the period, and is passed to the report writer.
    WriteVoucherReportsPdf(fileName, invoiceIds, kinds, title);
    return ecSuccess;
}

int PrintControl(TDateTime fromDate, TDateTime toDate, const QString& fileName)
{
    // A false result means the period had nothing to print, so no file is reported.
    if (!WriteExportSelectionPdf(fileName, fromDate, toDate)) {
        ShowError(NothingToPrintInPeriodMessage);
        return ecFailed;
    }
    return ecSuccess;
}

int Print(const QCommandLineParser& parser)
{
    CheckSelection(parser);
    const QStringList names = ReportNames(parser);
    const bool control = ControlPrintWanted(parser, names);
    // The control print takes no report kinds, so the list stays empty.
    const std::vector<TVoucherReportKind> kinds = control ? std::vector<TVoucherReportKind>() : ReportKinds(names);
    const bool byInvoice = parser.isSet(QStringLiteral("invoice"));
    // The dates are parsed only for a period, and are zero when printing by --invoice.
    const TDateTime fromDate = byInvoice ? 0 : DateOption(parser, QStringLiteral("from"));
    const TDateTime toDate = byInvoice ? 0 : DateOption(parser, QStringLiteral("to"));
    // The PDF path is made absolute before the company is opened.
    const QString fileName = QFileInfo(parser.value(QStringLiteral("pdf"))).absoluteFilePath();

    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    try {
        // The choice between the control print and the voucher reports was already made from the
        // command line, before the company was opened.
        return control ? PrintControl(fromDate, toDate, fileName)
                       : PrintVouchers(parser, kinds, fromDate, toDate, fileName);
    } catch (const EError& error) {
        ShowError(error.Message());
        return ecFailed;
    }
}

} // namespace

// Registers print. Among the added options --report and --pdf are flagged true, and --invoice,
// --from and --to are not.
TCliCommand PrintCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("print");
    command.Description = QStringLiteral("Skriver verifikationer eller kontrollutskriften till en PDF-fil.");
    command.Details = QStringLiteral(
        "Skriver de valda rapporterna för en verifikation (--invoice, den inloggades\n"
        "verifikationsnummer) eller för varje verifikation vars bokföringsdatum ligger i\n"
        "perioden (--from och --to, exporterade eller inte) till en PDF-fil. Rapporter:\n"
        "sumver (summerad), detver (detaljerad), avsver (avstämningslista), historik\n"
        "(ändringsloggen), kommaseparerade.\n"
        "control (kontrollutskrift för SIE-export) skrivs ensam, för en period: de ännu inte\n"
        "exporterade verifikationer som en export av perioden skulle ta, med Diff på dem\n"
        "vars differenser stoppar exporten.\n"
        "Filen skrivs först när den är hel. Ingen skrivare behövs.\n"
        "Slutkod 0 när filen är skriven, 1 när den inte skrevs, 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("invoice"), QStringLiteral("Verifikationsnummer."),
                                               QStringLiteral("NUMMER")), false});
    command.Options.append({QCommandLineOption(QStringLiteral("from"), QStringLiteral("Första bokföringsdatum."),
                                               QStringLiteral("DATUM")), false});
    command.Options.append({QCommandLineOption(QStringLiteral("to"), QStringLiteral("Sista bokföringsdatum."),
                                               QStringLiteral("DATUM")), false});
    command.Options.append(
        {QCommandLineOption(QStringLiteral("report"),
                            QStringLiteral("sumver, detver, avsver och/eller historik, kommaseparerade; eller control."),
                            QStringLiteral("RAPPORTER")),
         true});
    command.Options.append({QCommandLineOption(QStringLiteral("pdf"), QStringLiteral("PDF-filen som skrivs."),
                                               QStringLiteral("FIL")), true});
    command.Run = Print;
    return command;
}
