/*
 * Turns a declaration JSON into a stock file by driving the window model. The JSON is loaded into
 * a Cat44WindowModel, and its items may be replaced by a CSV's through the window's import. The
 * values that are left out are then valued, and with --revalue the given totals and taxes are
 * valued too. The window's own write command then saves to the -o path. A failing step prints its
 * message to err, or leaves it to the call that failed, and returns Failure before anything is
 * written. Each option's name is held once, so addOption, isSet and value all use the same text.
 */
#include "WriteCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "DeclarationValuation.h"
#include "ItemImporter.h"
#include "ItemsCsv.h"

#include "Result.h"

#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");
const QString RevalueOption = QStringLiteral("revalue");
const QString ItemsOption = QStringLiteral("itens");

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
    args.addOption(QCommandLineOption(
        RevalueOption, QStringLiteral("recalcula também os totais e impostos dados")));
    args.addOption(QCommandLineOption(ItemsOption,
        QStringLiteral("os itens deste CSV no lugar dos da declaração, valorados como na janela"),
        QStringLiteral("ITENS.csv")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    const Result<DeclarationJsonLoader::Given> given
        = DeclarationJsonLoader::load(args.file(0), DeclarationJson::MaxBytes, window);
    if (!given) {
        ConsoleHostServices::print(err, given.message());
        return CommandLine::Failure;
    }
    if (args.isSet(ItemsOption)) {
        // The CSV's items come valued as the window's import values them, totals included.
        const std::optional<QList<StockItem>> items = ItemsCsv::read(args.value(ItemsOption), err);
        if (!items)
            return CommandLine::Failure;
        if (const Result<void> imported
            = ItemImporter::apply(window, *items, ItemImporter::Mode::Replace);
            !imported) {
            ConsoleHostServices::print(err, imported.message());
            return CommandLine::Failure;
        }
        // After an import, valuation runs only when --revalue is set, and then always with true.
        // Without it, the values the import gave are kept as they are.
        if (args.isSet(RevalueOption)
            && !DeclarationValuation::valueWhatIsLeftOut(window, *given, true))
            return CommandLine::Failure;
    } else if (!DeclarationValuation::valueWhatIsLeftOut(
                   window, *given, args.isSet(RevalueOption))) {
        // A value refused on the way in, or one that valuation cannot hold, stops here: no
        // file is written from a declaration that is not what was asked for.
        return CommandLine::Failure;
    }

    // The -o path is put in the window's file name box just before cmdGravarClick. The write
    // command's true or false result becomes the command's status.
    window.txtNomeArquivo().setText(args.value(OutputOption));
    return window.cmdGravarClick() ? CommandLine::Success : CommandLine::Failure;
}
