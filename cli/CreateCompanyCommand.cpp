/*
 * Implements the create-company command. It checks the name and which options go together, and
 * refuses a name that an existing company in the database folder already has, ignoring case. It
 * then either copies the template database to NAME.db or, with --server, creates the company on a
 * PostgreSQL server and writes NAME.pg to describe it. ReadServer fills the server fields from
 * --server. An EError from either way of creating gives ecFailed with the message on stderr. On
 * success the only output on stdout is the new path.
 */
#include "CreateCompanyCommand.h"

#include "ConfigFileUnit.h"
#include "DatabaseOpenUnit.h"
#include "ErrorUnit.h"
#include "ServerCompanyUnit.h"
#include "ValueConversionUnit.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

// "host" or "host:port".
void ReadServer(const QString& text, TServerCompany& company)
{
    // The last colon splits host from port, so any earlier colons stay in the host:
    // "db.local:5433" gives Host "db.local" and Port 5433. Without a colon the whole text is the
    // host and Port keeps the value it had.
    const qsizetype colon = text.lastIndexOf(u':');
    company.Host = colon < 0 ? text : text.left(colon);
    if (colon >= 0) {
        bool ok = false;
        // toInt fails on "db:" and "db:abc", and the range check refuses "db:0" and "db:70000".
        company.Port = text.mid(colon + 1).toInt(&ok);
        if (!ok || company.Port <= 0 || company.Port > 65535)
            RefuseUsage(QStringLiteral("--server tar värd eller värd:port"));
    }
}

int CreateCompany(const QCommandLineParser& parser)
{
    // A name with a folder separator is refused, so the new file always lands directly in the
    // database folder.
    const QString name = parser.value(QStringLiteral("database")).trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        RefuseUsage(QStringLiteral("--database tar ett namn utan mappar"));
    const bool onServer = parser.isSet(QStringLiteral("server"));
    // --catalog and --user only describe a server company, so they are refused without --server.
    if (!onServer && (parser.isSet(QStringLiteral("catalog")) || parser.isSet(QStringLiteral("user"))))
        RefuseUsage(QStringLiteral("--catalog och --user anges med --server"));
    // The trailing separator lets name and extension be appended directly, as in folder + "Acme" +
    // ".db".
    const QString folder = WithTrailingSeparator(GetDatabasePath());
    const QString target = folder + name + (onServer ? QStringLiteral(".pg") : QStringLiteral(".db"));
    // Any company of the name, of whatever type, would show as the same one in the list.
    const QList<TDatabaseRecord> databases = ListDatabases(folder);
    // This check runs before anything is created. "acme" is refused when "Acme.pg" exists,
    // whatever the type.
    if (const TDatabaseRecord* same = SameNameApartFromCase(name, databases)) {
        WriteConsole(stderr, QStringLiteral("Finns redan en databas med namnet %1\n").arg(same->DisplayName()));
        return ecFailed;
    }
    try {
        if (!onServer) {
            CopyFile(GetTemplateDatabaseFileName(), target);
        } else {
            TServerCompany company;
            ReadServer(parser.value(QStringLiteral("server")), company);
            // The server catalogue takes the company name unless --catalog gives another.
            company.Database = parser.isSet(QStringLiteral("catalog")) ? parser.value(QStringLiteral("catalog")) : name;
            company.User = parser.value(QStringLiteral("user"));
            if (company.User.isEmpty())
                RefuseUsage(QStringLiteral("--server kräver --user"));
            // CreateCompanyOnServer is given the .pg path as well as the server details.
            CreateCompanyOnServer(company, target);
        }
    } catch (const EError& error) {
        WriteConsole(stderr, QStringLiteral("Databasen kunde inte skapas: %1\n").arg(error.Message()));
        return ecFailed;
    }
    // Native separators, one line on stdout, so that a script can take the path.
    WriteConsole(stdout, QDir::toNativeSeparators(target) + u'\n');
    return ecSuccess;
}

} // namespace

// Registers create-company with CreateCompany as its runner. In the option pairs the flag is true
// only for --database.
TCliCommand CreateCompanyCommand()
{
    TCliCommand command;
    command.Name = QStringLiteral("create-company");
    command.Description = QStringLiteral("Skapar ett nytt företag från databasmallen.");
    command.Details = QStringLiteral(
        "Utan --server blir företaget en SQLite-fil NAMN.db i databasmappen, en kopia av mallen.\n"
        "Med --server skapas en ny katalog på PostgreSQL-servern från strukturen och mallens\n"
        "innehåll, och NAMN.pg i databasmappen beskriver den. Lösenordet hämtas från PGPASSFILE\n"
        "(eller ~/.pgpass). Skriver den nya filens sökväg.\n"
        "Slutkod 0 när företaget är skapat, 1 när det inte kunde skapas, 2 vid fel i kommandoraden.");
    command.Options = {
        {QCommandLineOption(QStringLiteral("database"), QStringLiteral("Det nya företagets namn."), QStringLiteral("NAMN")), true},
        {QCommandLineOption(QStringLiteral("server"), QStringLiteral("PostgreSQL-server, värd eller värd:port."),
                            QStringLiteral("VÄRD")), false},
        {QCommandLineOption(QStringLiteral("catalog"), QStringLiteral("Katalogens namn på servern (normalt NAMN)."),
                            QStringLiteral("KATALOG")), false},
        {QCommandLineOption(QStringLiteral("user"), QStringLiteral("Användare på servern."), QStringLiteral("ANVÄNDARE")), false},
    };
    command.Run = CreateCompany;
    return command;
}
