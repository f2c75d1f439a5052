/*
 * Two qvb-cli commands work on the logged-in person's voucher named by --invoice. Each opens the
 * company through TCliCompany, which closes it again when it goes out of scope, and finds the
 * voucher with FindInvoice. attach reads --purchase before opening anything and installs a prompt
 * that lets --allow-duplicate answer the duplicate-receipt question. It then finds that purchase
 * on the voucher and attaches each file argument on its own, succeeding only if all were attached.
 * receipts writes every receipt of the voucher to the --output folder and prints one path per
 * file.
 */
#include "AttachCommand.h"

#include "CliCompanyUnit.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptAttachUnit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// One name serves both the option's definition in AttachCommand and the isSet lookup in Attach.
const QString AllowDuplicate = QStringLiteral("allow-duplicate");

// Prints every message like the console prompt; with --allow-duplicate it
// answers the warning about a receipt already on another purchase with yes.
class TAttachPrompt : public TConsolePrompt {
public:
    // Registers itself as the program's prompt for its lifetime, and the destructor clears it
    // again. Copies are deleted because a copy's destructor would clear the prompt while the
    // original is still in use.
    explicit TAttachPrompt(bool allowDuplicate) : m_allowDuplicate(allowDuplicate) { SetPrompt(this); }
    ~TAttachPrompt() override { SetPrompt(nullptr); }
    TAttachPrompt(const TAttachPrompt&) = delete;
    TAttachPrompt& operator=(const TAttachPrompt&) = delete;

    TAnswer Message(TMessageKind kind, const QString& text, TButtons buttons,
                    std::optional<TAnswer> defaultAnswer = std::nullopt) override
    {
        // The console prompt always prints the message and gives its answer first. Only a yes/no
        // warning is then overridden.
        const TAnswer answer = TConsolePrompt::Message(kind, text, buttons, defaultAnswer);
        if (kind != TMessageKind::Warning || buttons != TButtons::YesNo)
            return answer;
        // Nobody answers the question: the flag does.
        WriteConsole(stderr, m_allowDuplicate ? QStringLiteral("Ja: --allow-duplicate är angiven.\n")
                                              : QStringLiteral("Nej: kvittot bifogades inte; --allow-duplicate bifogar "
                                                               "det ändå.\n"));
        // With the flag the answer is Yes. Without it, the console prompt's own answer is returned
        // unchanged.
        return m_allowDuplicate ? TAnswer::Yes : answer;
    }

private:
    bool m_allowDuplicate;
};

// The logged-in person's voucher with the number given by --invoice; 0 after telling.
int FindInvoice(const QCommandLineParser& parser)
{
    // The number is looked up among the logged-in person's vouchers only. A result of 0 or less
    // means no match, and the error is shown here so callers just return ecFailed.
    const QString number = parser.value(QStringLiteral("invoice"));
    TInvoice invoice;
    if (invoice.FindByNumber(number, GetLoginPerson().Id) <= 0) {
        ShowError(QStringLiteral("Det finns ingen verifikation med nummer ") + number + u'.');
        return 0;
    }
    return invoice.Id;
}

// The value is trimmed and must be a positive integer: " 3 " gives 3, while "0", "-2" or "3a"
// throw EUsage through RefuseUsage. That exception is not caught in Attach.
int PurchaseNumberOption(const QCommandLineParser& parser)
{
    bool ok = false;
    const int number = parser.value(QStringLiteral("purchase")).trimmed().toInt(&ok);
    if (!ok || number <= 0)
        RefuseUsage(QStringLiteral("Ogiltigt notanummer för --purchase: ") + parser.value(QStringLiteral("purchase")));
    return number;
}

int Attach(const QCommandLineParser& parser)
{
    const int purchaseNumber = PurchaseNumberOption(parser);
    // Made before the company, so it is destroyed after it and stays installed while the company
    // logs out and disconnects.
    const TAttachPrompt prompt(parser.isSet(AllowDuplicate));
    const TCliCompany company(parser);
    // TCliCompany has already shown why it could not open.
    if (!company.IsOpen())
        return ecFailed;
    try {
        const int invoiceId = FindInvoice(parser);
        if (invoiceId <= 0)
            return ecFailed;
        TPurchaseRegistration purchase;
        // Purchase numbers are looked up within the found voucher, so the same number on another
        // voucher does not match.
        if (purchase.FindByNumber(purchaseNumber, invoiceId) <= 0) {
            ShowError(QStringLiteral("Verifikation %1 har ingen nota %2.")
                          .arg(parser.value(QStringLiteral("invoice")))
                          .arg(purchaseNumber));
            return ecFailed;
        }
        const QStringList files = parser.positionalArguments();
        int attached = 0;
        for (const QString& file : files) {
            const std::optional<TReceiptSource> source = ReadReceiptFile(file);
            // A file that ReadReceiptFile gives nothing for, or that AttachReceipt does not report
            // as Attached, is skipped without stopping the others. Only attached files are counted
            // and reported.
            if (source && AttachReceipt(purchase.Id, *source, GetLoginPerson().Id) == TAttachResult::Attached) {
                ++attached;
                WriteConsole(stdout, QStringLiteral("Bifogat: %1 till verifikation %2, nota %3\n")
                                         .arg(QDir::toNativeSeparators(file), parser.value(QStringLiteral("invoice")))
                                         .arg(purchaseNumber));
            }
        }
        // Success only when every file was attached: with three files of which two were attached,
        // the result is ecFailed.
        return attached == files.size() ? ecSuccess : ecFailed;
    } catch (const EError& error) {
        ShowError(error.Message());
        return ecFailed;
    }
}

int WriteReceipts(const QCommandLineParser& parser)
{
    // The folder is resolved against the current directory before the company opens.
    const QString folder = QFileInfo(parser.value(QStringLiteral("output"))).absoluteFilePath();
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    try {
        const int invoiceId = FindInvoice(parser);
        if (invoiceId <= 0)
            return ecFailed;
        const QStringList written = WriteReceiptsToFolder(invoiceId, folder);
        // A voucher without receipts is reported as information, not an error, and still exits
        // with ecSuccess.
        if (written.isEmpty())
            ShowInformation(QStringLiteral("Verifikation %1 har inga kvitton.").arg(parser.value(QStringLiteral("invoice"))));
        for (const QString& path : written)
            WriteConsole(stdout, QDir::toNativeSeparators(path) + u'\n');
        return ecSuccess;
    } catch (const EError& error) {
        ShowError(error.Message());
        return ecFailed;
    }
}

// Shared by both commands and always required.
TCliOption InvoiceOption()
{
    return {QCommandLineOption(QStringLiteral("invoice"), QStringLiteral("Verifikationsnummer."), QStringLiteral("NUMMER")),
            true};
}

} // namespace

// The purchase option is required and takes a value. --allow-duplicate is an optional flag without
// a value. ManyArguments lets FIL be given several times.
TCliCommand AttachCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("attach");
    command.Description = QStringLiteral("Bifogar kvitton (JPEG, PNG eller PDF) till en nota.");
    command.Details = QStringLiteral(
        "Bifogar filerna, var för sig, till notan --purchase på den inloggades verifikation\n"
        "--invoice, som de är: bilder (JPEG, PNG) eller PDF-filer på högst 10 MB. En fil som\n"
        "inte är en läsbar bild eller PDF, är tom, för stor eller en PDF med lösenord bifogas\n"
        "inte. Ett kvitto som redan finns på en annan nota bifogas bara med --allow-duplicate;\n"
        "varningen skrivs ut i båda fallen. Även en exporterad verifikation får kvitton som saknas.\n"
        "Slutkod 0 när varje fil är bifogad, 1 när någon inte bifogades, 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append(InvoiceOption());
    command.Options.append({QCommandLineOption(QStringLiteral("purchase"), QStringLiteral("Notanummer."),
                                               QStringLiteral("NOTA")), true});
    command.Options.append({QCommandLineOption(AllowDuplicate,
                                               QStringLiteral("Bifoga även ett kvitto som finns på en annan nota.")),
                            false});
    command.Argument = QStringLiteral("FIL…");
    command.ManyArguments = true;
    command.Run = Attach;
    return command;
}

// No positional argument is declared, so Argument stays empty.
TCliCommand ReceiptsCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("receipts");
    command.Description = QStringLiteral("Skriver en verifikations kvitton till en mapp.");
    command.Details = QStringLiteral(
        "Skriver varje kvitto på den inloggades verifikation --invoice till mappen --output\n"
        "(som skapas om den saknas) under sitt ursprungliga namn, nota för nota; ett namn som\n"
        "redan används av en annan fil får \" (2)\", \" (3)\" före filändelsen. Skriver en rad\n"
        "per kvitto med filens sökväg.\n"
        "Slutkod 0 när kvittona är skrivna, 1 när verifikationen inte finns eller en fil inte\n"
        "kunde skrivas, 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append(InvoiceOption());
    command.Options.append({QCommandLineOption(QStringLiteral("output"), QStringLiteral("Mappen som kvittona skrivs till."),
                                               QStringLiteral("MAPP")), true});
    command.Run = WriteReceipts;
    return command;
}
