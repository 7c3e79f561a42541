#include "ImportCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJsonWriter.h"
#include "FileErrorText.h"
#include "ItemImporter.h"
#include "ItemsCsv.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");

} // namespace

int ImportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("import"),
        QStringLiteral("Lê os itens de um CSV como a janela e mostra a declaração como JSON."));
    args.addFile(QStringLiteral("ITENS.csv"), QStringLiteral("os itens"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
        QStringLiteral("grava o JSON neste arquivo em vez da saída padrão"),
        QStringLiteral("DECL.json")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    std::optional<QList<StockItem>> items = ItemsCsv::read(args.file(0), err);
    if (!items)
        return CommandLine::Failure;
    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    if (const Result<void> applied
        = ItemImporter::apply(window, *items, ItemImporter::Mode::Replace);
        !applied) {
        ConsoleHostServices::print(err, applied.message());
        return CommandLine::Failure;
    }
    items.reset(); // the grid holds them now
    // Printed from the grid as it is read: no copy of the declaration, of its JSON object or
    // of its text is made on the way.
    constexpr auto Escaping = DeclarationJsonWriter::Escaping::AsQJsonDocument;
    if (!args.isSet(OutputOption)) {
        DeclarationJsonWriter::writeWindow(window, out, Escaping);
        if (out.status() != QTextStream::Ok) {
            ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
            return CommandLine::Failure;
        }
        return CommandLine::Success;
    }
    QSaveFile file(args.value(OutputOption));
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        DeclarationJsonWriter::writeWindow(window, stream, Escaping);
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written) {
        ConsoleHostServices::print(
            err, QStringLiteral("Falha na gravação do arquivo!\r") + FileErrorText::reason(file));
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
