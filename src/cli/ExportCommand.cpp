#include "ExportCommand.h"

#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "StockCsvWriter.h"
#include "StockFileParser.h"

#include <QTextStream>

namespace {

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

    const Result<StockFileContents> file = StockFileParser::parseFile(args.file(0));
    if (!file) {
        ConsoleHostServices::print(err, file.message());
        return CommandLine::Failure;
    }
    if (const Result<void> written = StockCsvWriter::write(file->items, args.value(OutputOption));
        !written) {
        ConsoleHostServices::print(err, written.message());
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
