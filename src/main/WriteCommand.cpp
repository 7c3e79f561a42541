/*
 * Runs `cat44 write`. It loads the declaration JSON into a window model, or replaces its items
 * with those of a CSV, then values what was left out and lets the window's write command produce
 * the file. Messages go to err through the console host. Each failing step returns Failure before
 * any file is written.
 */
#include "WriteCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "ItemImporter.h"
#include "ItemsCsv.h"

#include "Result.h"

#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");
const QString RevalueOption = QStringLiteral("revalue");
const QString ItemsOption = QStringLiteral("itens");

} // namespace

bool WriteCommand::valueWhatIsLeftOut(
    Cat44WindowModel &window, const DeclarationJsonLoader::Given &given, bool revalue)
{
    // Every row is valued even after one fails, because CalculaLinha is called before the &&
    // short-circuits, so each row's message is shown.
    bool rowsValued = true;
    if (revalue) {
        const int rows = window.Grade().Rows();
        // Row 0 is the grid's header; data rows start at 1.
        for (int row = 1; row < rows; ++row)
            rowsValued = window.CalculaLinha(row) && rowsValued;
    } else {
        // Each row is valued keeping the values the declaration gave for it.
        for (const auto &[row, values] : given.rowsToValue)
            rowsValued = window.CalculaLinha(row, values) && rowsValued;
        // Rows that no item filled (the window's default row) have nothing given.
        const int rows = window.Grade().Rows();
        for (int row = given.itemRows + 1; row < rows; ++row)
            rowsValued = window.CalculaLinha(row) && rowsValued;
    }
    if (!rowsValued)
        return false;
    // Which totals stand. If ICMSDevido is not given, CalculaTotais values the totals and is told
    // whether ICMSRecolher stands. If both are given, nothing is recalculated. If only ICMSDevido
    // is given, only ICMSRecolher is recalculated.
    const bool devidoGiven = !revalue && given.icmsDevido;
    const bool recolherGiven = !revalue && given.icmsRecolher;
    if (!devidoGiven)
        return window.CalculaTotais(Cat44WindowModel::GivenTotals { recolherGiven });
    return recolherGiven || window.CalculaICMSRecolher();
}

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
    // Fills the window from the JSON and reports what was given, to be kept by the valuation.
    const Result<DeclarationJsonLoader::Given> given
        = DeclarationJsonLoader::load(args.file(0), DeclarationJson::MaxBytes, window);
    if (!given) {
        ConsoleHostServices::print(err, given.message());
        return CommandLine::Failure;
    }
    // On this path, valueWhatIsLeftOut runs only with --revalue, since the import has already
    // valued the items and totals.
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
        if (args.isSet(RevalueOption) && !valueWhatIsLeftOut(window, *given, true))
            return CommandLine::Failure;
    } else if (!valueWhatIsLeftOut(window, *given, args.isSet(RevalueOption))) {
        // A value refused on the way in, or one that valuation cannot hold, stops here: no
        // file is written from a declaration that is not what was asked for.
        return CommandLine::Failure;
    }

    // The output name goes into the window's file-name field, which the window's write command
    // uses as its destination.
    window.txtNomeArquivo().setText(args.value(OutputOption));
    return window.cmdGravarClick() ? CommandLine::Success : CommandLine::Failure;
}
