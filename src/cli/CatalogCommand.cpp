/*
 * Runs the catalogo command, either as a window or as the headless importar and exportar
 * subcommands. The program calls isHeadless on the raw argv to choose between them. runHeadless
 * dispatches on the first argument to importProducts or exportProducts. Each of these parses its
 * own options, resolves the connection (the --db value, or else the one chosen in the window) and
 * runs its work inside withCatalog, which opens and closes the database around it. run, for the
 * window, parses only --db, then checks the connection text and that a display exists before
 * calling the window function it was given.
 */
#include "CatalogCommand.h"

#include "CatalogConnectionSetting.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "ProductCatalog.h"
#include "ProductCsv.h"

#include <QSqlDatabase>
#include <QTextStream>

namespace {

const QString Import = QStringLiteral("importar");
const QString Export = QStringLiteral("exportar");
const QString DbOption = QStringLiteral("db");

// Only the environment is looked at; no connection to a display server is tried.
bool hasDisplay()
{
    // Without one QApplication would abort; the platform may also be chosen explicitly.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The window command and both subcommands share this option, so --db reads the same everywhere.
QCommandLineOption dbOption()
{
    return QCommandLineOption(DbOption,
        QStringLiteral("o banco: postgresql://usuario@servidor:porta/banco "
                       "ou um arquivo SQLite (sem ela: o escolhido na janela, ou o catálogo "
                       "do usuário)"),
        QStringLiteral("CONEXAO"));
}

/// The --db text, or else the connection chosen in the window.
QString connectionOf(const CommandArguments &args)
{
    // An --db that is set, even to an empty text, is passed on as a value; only an absent option
    // gives nullopt.
    return CatalogConnectionSetting::orChosen(
        args.isSet(DbOption) ? std::optional<QString>(args.value(DbOption)) : std::nullopt);
}

/// Opens the catalogue, runs `work` on it and closes it again.
template <typename Work> int withCatalog(const QString &connection, QTextStream &err, Work work)
{
    // The text is parsed before anything is opened, so a malformed connection fails without
    // touching a database.
    const Result<CatalogDatabase::Target> target = CatalogDatabase::parse(connection);
    if (!target) {
        ConsoleHostServices::print(err, target.message());
        return CommandLine::Failure;
    }
    // The name under which Qt registers this connection; removeDatabase below must use the same
    // one.
    const QString name = QStringLiteral("cat44_catalogo_comando");
    // Stays Failure when the database could not be opened.
    int status = CommandLine::Failure;
    {
        const Result<QSqlDatabase> db = CatalogDatabase::open(*target, name);
        if (!db) {
            ConsoleHostServices::print(err, db.message());
        } else {
            ProductCatalog catalog(*db);
            status = work(catalog);
        }
    }
    // Runs on both paths, so the connection name is free again for a later call.
    QSqlDatabase::removeDatabase(name);
    return status;
}

int importProducts(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("catalogo importar"),
        QStringLiteral("Grava no catálogo os produtos de um CSV: os códigos que já existem são "
                       "atualizados, os outros incluídos."));
    args.addFile(QStringLiteral("ARQUIVO"), QStringLiteral("o CSV dos produtos"));
    args.addOption(dbOption());
    // A status from parse ends the command with that status; only nullopt goes on to the
    // catalogue.
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;
    return withCatalog(connectionOf(args), err, [&](ProductCatalog &catalog) {
        // file(0) is the ARQUIVO argument. The store is all or nothing, and on failure nothing is
        // written to out.
        const auto stored = ProductCsv::importFile(catalog, args.file(0));
        if (!stored) {
            ConsoleHostServices::print(err, stored.message());
            return int(CommandLine::Failure);
        }
        out << ProductCsv::importSummary(*stored) << '\n';
        return int(CommandLine::Success);
    });
}

int exportProducts(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("catalogo exportar"),
        QStringLiteral("Grava os produtos do catálogo como CSV para planilhas."));
    args.addOption(QCommandLineOption({ QStringLiteral("o"), QStringLiteral("output") },
                       QStringLiteral("o CSV a gravar"), QStringLiteral("ARQUIVO")),
        true);
    args.addOption(dbOption());
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;
    return withCatalog(connectionOf(args), err, [&](ProductCatalog &catalog) {
        const auto written = ProductCsv::exportFile(catalog, args.value(QStringLiteral("o")));
        if (!written) {
            ConsoleHostServices::print(err, written.message());
            return int(CommandLine::Failure);
        }
        // The plural wording is used for every count, including 0 and 1.
        out << QStringLiteral("%1 produtos exportados.").arg(*written) << '\n';
        return int(CommandLine::Success);
    });
}

} // namespace

// Only argv[2] is looked at, since argv[1] is "catalogo": "cat44 catalogo importar x.csv" is
// headless, while "cat44 catalogo --db f importar x.csv" is not, because argv[2] is then "--db".
bool CatalogCommand::isHeadless(int argc, char **argv)
{
    return argc > 2
        && (QString::fromLocal8Bit(argv[2]) == Import || QString::fromLocal8Bit(argv[2]) == Export);
}

int CatalogCommand::runHeadless(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // With no arguments, value(0) gives an empty string, which falls through to the usage message.
    const QString sub = arguments.value(0);
    // mid(1) drops the subcommand's name, so each subcommand parses only what follows it.
    if (sub == Import)
        return importProducts(arguments.mid(1), out, err);
    if (sub == Export)
        return exportProducts(arguments.mid(1), out, err);
    err << QStringLiteral("cat44: catalogo: use \"catalogo importar ARQUIVO\" ou "
                          "\"catalogo exportar -o ARQUIVO\" (sem eles, a janela se abre)\n")
        << CommandLine::usage();
    return CommandLine::UsageError;
}

int CatalogCommand::run(int &argc, char **argv, OpenWindow openWindow)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments;
    // Skips argv[0] and "catalogo". argc and argv themselves go unchanged to openWindow, which
    // creates the application object from them.
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CommandArguments command(
        QStringLiteral("catalogo"), QStringLiteral("abre o catálogo de produtos"));
    command.addOption(dbOption());
    if (const std::optional<int> status = command.parse(arguments, out, err))
        return *status;

    // The connection is checked before the display, so a bad --db is reported even without a
    // screen; the window receives the parsed target, not the text.
    const Result<CatalogDatabase::Target> target = CatalogDatabase::parse(connectionOf(command));
    if (!target) {
        err << target.message() << '\n';
        return CommandLine::Failure;
    }
    if (!hasDisplay()) {
        err << QStringLiteral(
            "O catálogo é uma janela: não há tela disponível (DISPLAY não definido).\n");
        return CommandLine::Failure;
    }

    return openWindow(argc, argv, *target, err);
}
