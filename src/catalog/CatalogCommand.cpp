/*
 * Runs the catalogo command: parses its options, resolves the database target, checks for a
 * display, then creates the Qt application and shows the catalogue window until it closes. Command
 * line and target errors are reported before any QApplication exists.
 */
#include "CatalogCommand.h"
#include "QtTranslation.h"

#include "CatalogDatabase.h"
#include "CommandArguments.h"
#include "frmCatalogo.h"

#include <QApplication>
#include <QTextStream>

namespace {

constexpr int ExitFailure = 1;

// True when any of these variables is non-empty; this does not test that a display is actually
// reachable.
bool hasDisplay()
{
    // Without one QApplication would abort; the platform may also be chosen explicitly.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int CatalogCommand::run(int &argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments;
    // Skips the first two arguments; the rest are decoded with the local 8-bit encoding.
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CommandArguments command(
        QStringLiteral("catalogo"), QStringLiteral("abre o catálogo de produtos"));
    command.addOption(QCommandLineOption(QStringLiteral("db"),
        QStringLiteral("o banco: postgresql://usuario@servidor:porta/banco "
                       "ou um arquivo SQLite (sem ela: o catálogo de exemplo)"),
        QStringLiteral("CONEXAO")));
    // A status here ends the run before any database or window is touched.
    if (const std::optional<int> status = command.parse(arguments, out, err))
        return *status;

    const Result<CatalogDatabase::Target> target
        = CatalogDatabase::parse(command.value(QStringLiteral("db")));
    if (!target) {
        err << target.message() << '\n';
        return ExitFailure;
    }
    if (!hasDisplay()) {
        err << QStringLiteral(
            "O catálogo é uma janela: não há tela disponível (DISPLAY não definido).\n");
        return ExitFailure;
    }

    // argc is passed by reference because QApplication requires it to stay valid and may strip
    // Qt's own options from argv.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cat44"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAT44_VERSION));
    // Qt's own texts (context menus, standard buttons) in Portuguese, as in the main window.
    QtTranslation::install(app);
    const Result<QSqlDatabase> db = CatalogDatabase::open(*target, QStringLiteral("catalogo"));
    if (!db) {
        err << db.message() << '\n';
        return ExitFailure;
    }
    // The event loop's exit code becomes the command's status once the window closes.
    frmCatalogo window(*db);
    window.show();
    return app.exec();
}
