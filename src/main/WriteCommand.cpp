#include "WriteCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "ItemImporter.h"
#include "ItemsCsv.h"

#include "Result.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");
const QString RevalueOption = QStringLiteral("revalue");
const QString ItemsOption = QStringLiteral("itens");

Result<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray>::fail(QStringLiteral("Falha na leitura de ") + path
                + QStringLiteral(": ") + file.errorString(),
            path);
    }
    return file.readAll();
}

/// Every row, then the totals, as the window's valuation computes them. The window model
/// shows each value that does not fit.
bool revalueAll(Cat44WindowModel &window)
{
    bool rowsValued = true;
    for (int row = 1; row < window.Grade().Rows(); ++row)
        rowsValued = window.CalculaLinha(row) && rowsValued;
    return rowsValued && window.CalculaTotais();
}

} // namespace

int WriteCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("write"),
        QStringLiteral("Grava o arquivo de estoques de uma declaração em JSON, "
                       "com cada texto tratado como na janela."));
    args.addFile(QStringLiteral("DECL.json"), QStringLiteral("a declaração"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
                       QStringLiteral("o arquivo de estoques a gravar"), QStringLiteral("ARQUIVO")),
        true);
    args.addOption(
        QCommandLineOption(RevalueOption, QStringLiteral("recalcula todos os totais e impostos")));
    args.addOption(QCommandLineOption(ItemsOption,
        QStringLiteral("os itens deste CSV no lugar dos da declaração, valorados como na janela"),
        QStringLiteral("ITENS.csv")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    const Result<QByteArray> json = readFile(args.file(0));
    if (!json) {
        ConsoleHostServices::print(err, json.message());
        return CommandLine::Failure;
    }
    const Result<DeclarationJson> declaration = DeclarationJson::parse(*json);
    if (!declaration) {
        ConsoleHostServices::print(err, declaration.message());
        return CommandLine::Failure;
    }

    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    if (const Result<void> applied = declaration->applyTo(window); !applied) {
        ConsoleHostServices::print(err, applied.message());
        return CommandLine::Failure;
    }
    if (args.isSet(ItemsOption)) {
        const std::optional<QList<StockItem>> items = ItemsCsv::read(args.value(ItemsOption), err);
        if (!items)
            return CommandLine::Failure;
        if (const Result<void> imported
            = ItemImporter::apply(window, *items, ItemImporter::Mode::Replace);
            !imported) {
            ConsoleHostServices::print(err, imported.message());
            return CommandLine::Failure;
        }
    }
    // A value refused on the way in stops here: no file is written from a declaration that
    // is not what was asked for.
    if (args.isSet(RevalueOption) && !revalueAll(window))
        return CommandLine::Failure;

    window.txtNomeArquivo().setText(args.value(OutputOption));
    return window.cmdGravarClick() ? CommandLine::Success : CommandLine::Failure;
}
