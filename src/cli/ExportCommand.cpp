/*
 * Runs `cat44 export`. It parses one file and the required -o, opens the stock file with
 * StockFileParser, and lets StockCsvWriter pull the items through a callback that reads them from
 * the parser into the CSV. A file that cannot be opened or a CSV that cannot be written has its
 * message printed and ends with the failure status.
 */
#include "ExportCommand.h"

#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "StockCsvWriter.h"
#include "StockFileParser.h"

#include <QTextStream>

namespace {

// The short name is also the key for reading the value; "--output" is the same option.
const QString OutputOption = QStringLiteral("o");

} // namespace

int ExportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("export"),
        QStringLiteral("Grava os itens de um arquivo de estoques como CSV para planilhas."));
    args.addFile(QStringLiteral("ARQUIVO"), QStringLiteral("o arquivo de estoques"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
                       QStringLiteral("o CSV a gravar"), QStringLiteral("ITENS.csv")),
        true);
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    // As `read` does: the file judged once through, then its items read again one at a time
    // straight into the CSV, never all in memory.
    Result<StockFileParser> parser = StockFileParser::open(args.file(0));
    if (!parser) {
        ConsoleHostServices::print(err, parser.message());
        return CommandLine::Failure;
    }
    // Captures `parser` by reference, so the callback is valid only during writeFrom inside this
    // call.
    const auto items = [&parser](const StockCsvWriter::ItemSink &sink) {
        return parser.value().readItems(sink);
    };
    if (const Result<void> written = StockCsvWriter::writeFrom(items, args.value(OutputOption));
        !written) {
        ConsoleHostServices::print(err, written.message());
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
