// qvb-cli: the program's work without the windows, for scripts. It uses the
// installation's qvb.ini, database folder and templates like the program.
#include "AttachCommand.h"
#include "CheckSieCommand.h"
#include "CreateCompanyCommand.h"
#include "CliCommandUnit.h"
#include "ConfigFileUnit.h"
#include "ErrorUnit.h"
#include "ExportSieCommand.h"
#include "HistoryCommand.h"
#include "ListExportsCommand.h"
#include "PrintCommand.h"
#include "ImportAccountsCommand.h"
#include "ImportStatementCommand.h"
#include "ValdronaConstantUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

#include <memory>

namespace {

const QString ProgramName = QStringLiteral("qvb-cli");

// The order here is the order ProgramHelp lists the commands in. main picks the command to run by
// comparing the first argument with each Name.
QList<TCliCommand> Commands()
{
    return {ExportSieCommand(), ListExportsCommand(), PrintCommand(), HistoryCommand(), ImportAccountsCommand(),
            ImportStatementCommand(), CheckSieCommand(), AttachCommand(), ReceiptsCommand(), CreateCompanyCommand()};
}

// Required options go into the line itself, and optional ones gather in one bracket at its end.
// For example, a command "print" with a required option a taking value name X and an optional b
// without a value gives "Användning: qvb-cli print --a X [--b]".
QString UsageLine(const TCliCommand& command)
{
    QString line = QStringLiteral("Användning: ") + ProgramName + u' ' + command.Name;
    if (!command.Argument.isEmpty())
        line += u' ' + command.Argument;
    QStringList optional;
    for (const TCliOption& option : command.Options) {
        // Only an option's first name is shown, followed by its value name when it takes a value.
        QString text = QStringLiteral("--") + option.Option.names().constFirst();
        if (!option.Option.valueName().isEmpty())
            text += u' ' + option.Option.valueName();
        if (option.Required)
            line += u' ' + text;
        else
            optional.append(text);
    }
    if (!optional.isEmpty())
        line += QStringLiteral(" [") + optional.join(u' ') + u']';
    return line + u'\n';
}

QString OptionLines(const QList<TCliOption>& options)
{
    QString text;
    for (const TCliOption& option : options) {
        QString name = QStringLiteral("--") + option.Option.names().constFirst();
        if (!option.Option.valueName().isEmpty())
            name += u' ' + option.Option.valueName();
        // The name is padded to 24 characters plus a blank, so that the descriptions of all
        // options start in one column.
        text += QStringLiteral("  ") + name.leftJustified(24) + u' ' + option.Option.description() + u'\n';
    }
    return text;
}

QString ProgramHelp(const QList<TCliCommand>& commands)
{
    // Command names are padded to 18 characters, so their descriptions line up.
    QString text = QStringLiteral("Användning: ") + ProgramName + QStringLiteral(" KOMMANDO [FLAGGOR]\n\nKommandon:\n");
    for (const TCliCommand& command : commands)
        text += QStringLiteral("  ") + command.Name.leftJustified(18) + u' ' + command.Description + u'\n';
    text += QStringLiteral("\nFlaggor:\n  --help                   Visar den här hjälpen; efter ett kommando dess flaggor.\n"
                           "  --version                Visar programmets version.\n");
    return text;
}

QString CommandHelp(const TCliCommand& command)
{
    return UsageLine(command) + u'\n' + command.Details + QStringLiteral("\n\nFlaggor:\n") + OptionLines(command.Options)
        + QStringLiteral("  --help                   Visar den här hjälpen.\n");
}

QString VersionLine()
{
    return ProgramName + u' ' + QLatin1String(VersionText) + QStringLiteral(" (") + QLatin1String(BuildDate) + QStringLiteral(")\n");
}

// Writes the reason, if there is one, and then either the command's usage line or, with no command
// known, a pointer to --help. It always returns ecUsage, which main hands back as the exit code.
int Usage(const TCliCommand* command, const QString& reason)
{
    if (!reason.isEmpty())
        WriteConsole(stderr, reason + u'\n');
    WriteConsole(stderr, command ? UsageLine(*command)
                          : QStringLiteral("Användning: ") + ProgramName + QStringLiteral(" KOMMANDO [FLAGGOR]; se ")
                                + ProgramName + QStringLiteral(" --help\n"));
    return ecUsage;
}

// Parses the command's options; raises EUsage for anything the command does not take.
void ParseCommandLine(QCommandLineParser& parser, const TCliCommand& command, const QStringList& arguments)
{
    // With this mode "-out" is read as the long option "out" rather than as the letters o, u and
    // t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Every command accepts "help", though none lists it among its options, so "qvb-cli print
    // --help" parses.
    parser.addOption(QCommandLineOption(QStringLiteral("help")));
    for (const TCliOption& option : command.Options)
        parser.addOption(option.Option);
    if (!parser.parse(arguments)) {
        // The parser's own texts are English; the two faults it finds are told in Swedish.
        if (!parser.unknownOptionNames().isEmpty())
            RefuseUsage(QStringLiteral("Okänd flagga: --") + parser.unknownOptionNames().constFirst());
        // The option lacking its value is taken from between the first pair of single quotes in
        // the parser's error text; without quotes the capture is empty and the message names
        // nothing.
        const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        RefuseUsage(QStringLiteral("Värde saknas för ") + quoted.match(parser.errorText()).captured(1));
    }
    // With --help set, the argument and required-option checks are skipped, so help works on an
    // otherwise incomplete line.
    if (parser.isSet(QStringLiteral("help")))
        return;
    const QStringList positional = parser.positionalArguments();
    // A command with an Argument wants exactly one positional argument, and takes more only when
    // ManyArguments is set. With wanted 1 and positional ["a", "b"] and no ManyArguments, the text
    // is "Okänt argument: b".
    const qsizetype wanted = command.Argument.isEmpty() ? 0 : 1;
    if (positional.size() > wanted && !command.ManyArguments)
        RefuseUsage(QStringLiteral("Okänt argument: ") + positional.at(wanted));
    if (positional.size() < wanted)
        RefuseUsage(command.Argument + QStringLiteral(" saknas"));
    for (const TCliOption& option : command.Options) {
        const QString name = option.Option.names().constFirst();
        if (option.Required && !parser.isSet(name))
            RefuseUsage(QStringLiteral("Flaggan --") + name + QStringLiteral(" saknas"));
        // Giving an option twice is refused even for an optional one.
        if (parser.values(name).size() > 1)
            RefuseUsage(QStringLiteral("Flaggan --") + name + QStringLiteral(" är angiven flera gånger"));
    }
}

// Told by a GUI application started without a desktop session; of no use to a script.
void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only this warning is dropped; every other message goes on to Qt's default output.
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        qt_message_output(type, context, message);
}

// The reports measure and draw text, which needs the fonts of a GUI application,
// and so does the check of a receipt's picture; it runs on the offscreen
// platform, without a display. The other commands need no more than the core.
std::unique_ptr<QCoreApplication> CreateApplication(int& argc, char* argv[])
{
    // The kind of application must be chosen before Qt reads the arguments, so argv[1] is checked
    // raw. "print" and "attach" get a GUI application; so does "print --help".
    if (argc < 2 || (qstrcmp(argv[1], "print") != 0 && qstrcmp(argv[1], "attach") != 0))
        return std::make_unique<QCoreApplication>(argc, argv);
    // A platform the caller has already set is kept; otherwise the offscreen platform needs no
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler is in place only while the application is built, where the warning is told, and
    // the previous one is restored afterwards.
    const QtMessageHandler previous = qInstallMessageHandler(DropRuntimeFolderWarning);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}

// An installed qvb-cli makes the user's configuration file and database folder on
// its first start, as the program does.
bool PrepareUserFiles()
{
    // An EError becomes a message on stderr and false, so main exits with ecFailed instead of
    // letting the exception leave main.
    try {
        PrepareFirstStart();
        return true;
    } catch (const EError& error) {
        WriteConsole(stderr, error.Message() + u'\n');
        return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app = CreateApplication(argc, argv);
    const QList<TCliCommand> commands = Commands();
    // The arguments are read from the application, whose kind CreateApplication has already chosen
    // from the raw argv.
    const QStringList arguments = app->arguments();
    if (arguments.size() < 2)
        return Usage(nullptr, {});
    const QString first = arguments.at(1);
    // Only as the first argument are --help, -h and --version program-wide; after a command name
    // they are parsed as that command's options.
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        WriteConsole(stdout, ProgramHelp(commands));
        return ecSuccess;
    }
    if (first == QLatin1String("--version")) {
        WriteConsole(stdout, VersionLine());
        return ecSuccess;
    }
    // Command names match exactly, including case.
    const auto command = std::find_if(commands.cbegin(), commands.cend(),
                                      [&first](const TCliCommand& c) { return c.Name == first; });
    if (command == commands.cend())
        return Usage(nullptr, QStringLiteral("Okänt kommando: ") + first);

    QCommandLineParser parser;
    try {
        // The parser skips the program name; the command name stands in for it.
        ParseCommandLine(parser, *command, arguments.mid(1));
        // Help is answered before PrepareUserFiles, so asking for it creates no files on a first
        // start.
        if (parser.isSet(QStringLiteral("help"))) {
            WriteConsole(stdout, CommandHelp(*command));
            return ecSuccess;
        }
        // User files are prepared only once a command's line has parsed and the command is about
        // to run.
        if (!PrepareUserFiles())
            return ecFailed;
        return command->Run(parser);
    } catch (const EUsage& error) {
        // An EUsage from parsing or from Run prints its reason and this command's usage line, and
        // returns ecUsage.
        return Usage(&*command, error.Message());
    }
}
