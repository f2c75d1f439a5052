/*
 * Implements the import-statement command. It checks --card, opens the company and reads the
 * file's bytes once. From those bytes it builds a TStatementImport out of the path, the bytes'
 * SHA-256 and the parsed content, using --profile for a CSV file. It then puts the given card on
 * vouchers without one and prints the plan. If the import has a refusal it stops with ecFailed.
 * Otherwise it stops after the plan with --dry-run, or imports for the logged-in person. The three
 * caught error kinds each get their own message, and all of them give ecFailed.
 */
#include "ImportStatementCommand.h"

#include "CliCompanyUnit.h"
#include "ErrorUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "StatementImportUnit.h"
#include "ValueConversionUnit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <new>

namespace {

// The option names are shared between the definitions and the lookups.
const QString ProfileOption = QStringLiteral("profile");
const QString CardOption = QStringLiteral("card");
const QString DryRunOption = QStringLiteral("dry-run");

// The card of --card for every voucher whose card the file does not name or
// the company does not know.
void ChooseGivenCard(TStatementImport& import, const QString& digits)
{
    // The loop does not stop at a match, so when several cards end in the same digits the last one
    // listed is used.
    int cardId = 0;
    for (const TImportCard& card : import.Cards()) {
        if (card.Digits == digits)
            cardId = card.CardId;
    }
    // A zero id means no card matched. The throw is caught in ImportStatement and shown with the
    // statement error message.
    if (cardId == 0)
        throw EStatementError(QStringLiteral("Företaget har inget kort som slutar på %1 (--card).").arg(digits));
    // An index is used because ChooseCard takes the voucher's position. Only vouchers whose CardId
    // is zero or less are changed, so cards found in the file stay.
    for (size_t voucher = 0; voucher < import.Vouchers().size(); ++voucher) {
        if (import.Vouchers()[voucher].Card.CardId <= 0)
            import.ChooseCard(voucher, cardId);
    }
}

// Counts only vouchers that have no card and still include a purchase. A cardless voucher whose
// purchases are all left out does not need --card.
bool LacksCard(const TStatementImport& import)
{
    for (const TImportVoucher& voucher : import.Vouchers()) {
        if (voucher.Card.CardId <= 0 && voucher.IncludedCount() > 0)
            return true;
    }
    return false;
}

int ImportStatement(const QCommandLineParser& parser)
{
    // The value is trimmed first, so " 4321 " passes as "4321". Without --card, digits is empty.
    const QString digits = parser.value(CardOption).trimmed();
    // The pattern is static, so it is compiled once. Being anchored, it refuses "432" and "04321".
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    if (parser.isSet(CardOption) && !fourDigits.match(digits).hasMatch())
        RefuseUsage(QStringLiteral("--card anger kortets fyra sista siffror, som 4321"));
    // The path is made absolute before the company is opened.
    const QString fileName = QFileInfo(parser.value(QStringLiteral("input"))).absoluteFilePath();
    const TCliCompany company(parser);
    if (!company.IsOpen())
        return ecFailed;
    try {
        // The same bytes feed both the hash and the parser, so the hash always describes the
        // content that was parsed.
        const QByteArray bytes = ReadStatementBytes(fileName);
        TStatementImport import(fileName, StatementSHA256(bytes), ReadStatementFile(bytes, parser.value(ProfileOption)));
        if (!digits.isEmpty())
            ChooseGivenCard(import, digits);
        // The plan is printed before the refusal check, so a refused import still shows what it
        // would have done.
        WriteConsole(stdout, import.PreviewLines().join(u'\n') + u'\n');
        // The --card hint is added only when a voucher without a card still includes purchases.
        if (const QString refusal = import.Refusal(); !refusal.isEmpty()) {
            ShowError(refusal + (LacksCard(import) ? QStringLiteral(" Ange kortet med --card.") : QString())
                      + QStringLiteral(" Inget importerades."));
            return ecFailed;
        }
        // With --dry-run, ecSuccess means the plan had no refusal and could be imported.
        if (parser.isSet(DryRunOption))
            return ecSuccess;
        import.Import(GetLoginPerson().GetId());
        WriteConsole(stdout, import.ImportedText() + u'\n');
        return ecSuccess;
    } catch (const EStatementError& error) {
        // A statement error gets a short message, with no file or company name.
        ShowError(QStringLiteral("Kortutdraget kan inte importeras; inget ändrades.") + CRLF + error.Message());
        return ecFailed;
    } catch (const EError& error) {
        // Other errors name the file and the --database value, so the script's author knows what
        // to mend.
        ShowError(QStringLiteral("Kortutdraget i %1 kunde inte importeras till företaget %2; inget ändrades. Rätta "
                                 "felet nedan och kör kommandot igen.")
                      .arg(QDir::toNativeSeparators(fileName), parser.value(QStringLiteral("database")))
                  + CRLF + error.Message());
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Kortutdraget i %1 kunde inte importeras: minnet räckte inte till; inget ändrades.")
                      .arg(QDir::toNativeSeparators(fileName)));
    }
    // Reached only from the EError and bad_alloc branches.
    return ecFailed;
}

} // namespace

// Registers import-statement. Among the added options only --input is flagged true.
TCliCommand ImportStatementCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("import-statement");
    command.Description = QStringLiteral("Importerar ett kortutdrag (e-faktura eller CSV) som verifikationer.");
    command.Details = QStringLiteral(
        "Läser kortutgivarens e-faktura (PEPPOL BIS Billing 3, UBL 2.1; en kreditnota ger negativa\n"
        "köp) eller ett kortutdrag i CSV och gör en verifikation per kort, för kortets innehavare,\n"
        "med ett köp per rad. Kortet känns igen på sina fyra sista siffror (eller innehavarens namn);\n"
        "köp med okänt kort får kortet i --card. Planen skrivs ut först. En rad som liknar ett köp\n"
        "som redan är registrerat på kortet (samma belopp, högst tre dagars skillnad) utelämnas.\n"
        "En CSV-fil läses med profilen i --profile, eller med den första av företagets profiler\n"
        "som passar filens kolumner; profilerna görs i programmet (Arkiv → Importera → Kortutdrag).\n"
        "Samma fil importeras bara en gång. Med --dry-run skrivs planen ut utan att något sparas.\n"
        "Slutkod 0 när kortutdraget är importerat (eller kan importeras, med --dry-run), 1 när det\n"
        "inte kan importeras (företaget lämnas då som det var), 2 vid fel i kommandoraden.");
    command.Options = CompanyOptions();
    command.Options.append({QCommandLineOption(QStringLiteral("input"), QStringLiteral("Filen som läses."),
                                               QStringLiteral("FIL")), true});
    command.Options.append({QCommandLineOption(ProfileOption, QStringLiteral("CSV-profilen som filen läses med."),
                                               QStringLiteral("NAMN")), false});
    command.Options.append({QCommandLineOption(CardOption,
                                               QStringLiteral("Kortet (fyra sista siffror) för köp med okänt kort."),
                                               QStringLiteral("SIFFROR")), false});
    command.Options.append({QCommandLineOption(DryRunOption, QStringLiteral("Skriver bara ut planen.")), false});
    command.Run = ImportStatement;
    return command;
}
