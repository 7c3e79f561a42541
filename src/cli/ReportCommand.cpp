/*
 * Writes the printed summary of one input, a stock file or a declaration JSON, as a PDF at the -o
 * path. SummarySource reads the input and builds the report, and the report writes the PDF. A
 * failure at either step prints its message to err and ends with Failure.
 */
#include "ReportCommand.h"

#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "SummaryReport.h"
#include "SummarySource.h"

#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");

} // namespace

int ReportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("report"),
        QStringLiteral("Grava em PDF o resumo para impressão de um arquivo de estoques ou de uma "
                       "declaração em JSON."));
    args.addFile(QStringLiteral("ARQUIVO|DECL.json"),
        QStringLiteral("o arquivo de estoques, ou a declaração em JSON"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
                       QStringLiteral("o PDF a gravar"), QStringLiteral("RESUMO.pdf")),
        true);
    // When parse gives a status, the command ends with it before any file is read.
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    const Result<SummarySource> source = SummarySource::fromFile(args.file(0));
    if (!source) {
        ConsoleHostServices::print(err, source.message());
        return CommandLine::Failure;
    }
    const SummaryReport report = source->report();
    if (const Result<void> written = report.writePdf(args.value(OutputOption)); !written) {
        ConsoleHostServices::print(err, written.message());
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
