#include "ImportCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "FileErrorText.h"
#include "ItemImporter.h"
#include "ItemsCsv.h"

#include <QJsonDocument>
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

    const std::optional<QList<StockItem>> items = ItemsCsv::read(args.file(0), err);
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
    const QByteArray json = QJsonDocument(DeclarationJson::toJson(window.declaration()))
                                .toJson(QJsonDocument::Indented);

    if (!args.isSet(OutputOption)) {
        out << QString::fromUtf8(json);
        out.flush();
        if (out.status() != QTextStream::Ok) {
            ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
            return CommandLine::Failure;
        }
        return CommandLine::Success;
    }
    QSaveFile file(args.value(OutputOption));
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        ConsoleHostServices::print(
            err, QStringLiteral("Falha na gravação do arquivo!\r") + FileErrorText::reason(file));
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
