#include "CatalogCommand.h"

#include "CommandArguments.h"
#include "CommandLine.h"

#include <QTextStream>

namespace {

bool hasDisplay()
{
    // Without one QApplication would abort; the platform may also be chosen explicitly.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int CatalogCommand::run(int &argc, char **argv, OpenWindow openWindow)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CommandArguments command(
        QStringLiteral("catalogo"), QStringLiteral("abre o catálogo de produtos"));
    command.addOption(QCommandLineOption(QStringLiteral("db"),
        QStringLiteral("o banco: postgresql://usuario@servidor:porta/banco "
                       "ou um arquivo SQLite (sem ela: o catálogo de exemplo)"),
        QStringLiteral("CONEXAO")));
    if (const std::optional<int> status = command.parse(arguments, out, err))
        return *status;

    const Result<CatalogDatabase::Target> target
        = CatalogDatabase::parse(command.value(QStringLiteral("db")));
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
