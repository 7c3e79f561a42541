/*
 * Dispatches the cat44 command line. run() reads only the program's own -h/--help and --version,
 * takes the first remaining word as a command name, looks it up in the Commands table, and hands
 * the words after it to that command's run function. The same table feeds usage(), so each entry
 * is a usage line and, when its function is set, a runnable command. Every refusal goes through
 * usageError(), which prints the reason and the full usage on the error stream and returns the
 * usage-error status.
 */
#include "CommandLine.h"

#include "CatalogCommand.h"
#include "CheckCommand.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "ReadCommand.h"
#include "ReportCommand.h"
#include "WriteCommand.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

using CommandLine::Command;

// A new command is a file of its own and one line here.
const Command Commands[] = {
    { u"write",
        u"write DECL.json -o ARQUIVO [--revalue] [--itens ITENS.csv]  grava o arquivo de estoques",
        &WriteCommand::run },
    { u"read", u"read ARQUIVO                            mostra o arquivo como JSON",
        &ReadCommand::run },
    { u"check", u"check ARQUIVO|DECL.json [--json]        lista os problemas da declaração",
        &CheckCommand::run },
    { u"import",
        u"import ITENS.csv|EFD.txt [-o DECL.json]  uma declaração com os itens do CSV ou o "
        u"inventário da EFD",
        &ImportCommand::run },
    { u"export", u"export ARQUIVO -o ITENS.csv            os itens do arquivo em CSV",
        &ExportCommand::run },
    // Alone a window (main() opens it before any headless command runs); importar and
    // exportar are headless.
    { u"catalogo", u"catalogo [--db CONEXAO]                 abre o catálogo de produtos",
        &CatalogCommand::runHeadless },
    { u"catalogo importar",
        u"catalogo importar PRODUTOS.csv [--db CONEXAO]  "
        "inclui ou atualiza produtos do catálogo",
        nullptr },
    { u"catalogo exportar",
        u"catalogo exportar -o PRODUTOS.csv [--db CONEXAO]  "
        "os produtos do catálogo em CSV",
        nullptr },
    { u"report", u"report ARQUIVO|DECL.json -o RESUMO.pdf  grava o resumo para impressão em PDF",
        &ReportCommand::run },
};

// Entries with a null run, the two catalogo subcommand lines, are skipped: they exist only for
// usage(). The first entry with an equal name wins.
const Command *findCommand(const QString &name)
{
    for (const Command &c : Commands) {
        if (c.run && name == QStringView(c.name))
            return &c;
    }
    return nullptr;
}

int usageError(QTextStream &err, const QString &problem)
{
    // The problem on one line, then the whole program usage.
    err << QStringLiteral("cat44: ") << problem << '\n' << CommandLine::usage();
    err.flush();
    return CommandLine::UsageError;
}

} // namespace

QString CommandLine::usage()
{
    QString text
        = QStringLiteral("Uso:\n"
                         "  cat44                                         abre a janela\n");
    // Every entry gives one usage line, including those without a run function.
    for (const Command &c : Commands)
        text += QStringLiteral("  cat44 ") + QString::fromUtf16(c.synopsis) + u'\n';
    text += QStringLiteral(
        "\n"
        "Opções:\n"
        "  -h, --help     mostra esta ajuda (com um comando: a ajuda do comando)\n"
        "  --version      mostra a versão\n");
    return text;
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Only the options before the command are the program's; the rest is the command's.
    QCommandLineParser parser;
    // In this mode, "cat44 write --revalue" leaves "--revalue" among the positional arguments for
    // the command instead of refusing it as unknown here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    parser.addOption(help);
    parser.addOption(version);
    // The program's name is prepended because QCommandLineParser skips the first element.
    if (!parser.parse(QStringList { QStringLiteral("cat44") } + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty() ? QString() : unknown.constFirst();
        return usageError(err,
            QStringLiteral("opção desconhecida: ")
                + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Help is checked before --version, so it wins when both are given.
    if (parser.isSet(help)) {
        out << usage();
        out.flush();
        return Success;
    }
    if (parser.isSet(version)) {
        // CAT44_VERSION is pasted between the two literals, so it must expand to a string literal.
        out << QStringLiteral("cat44 " CAT44_VERSION "\n");
        out.flush();
        return Success;
    }
    const QStringList rest = parser.positionalArguments();
    // Reached when no command word follows the program's options.
    if (rest.isEmpty())
        return usageError(err, QStringLiteral("falta o comando"));
    const Command *command = findCommand(rest.constFirst());
    if (!command)
        return usageError(err, QStringLiteral("comando desconhecido: ") + rest.constFirst());
    // mid(1) drops the command word: "cat44 write a.json -o b" gives WriteCommand::run the list
    // a.json, -o, b, and its status becomes the program's.
    return command->run(rest.mid(1), out, err);
}
