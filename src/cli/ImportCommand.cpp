#include "ImportCommand.h"

#include "Cat44WindowModel.h"
#include "CheckCommand.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJsonWriter.h"
#include "EfdImport.h"
#include "EfdImportChoices.h"
#include "EfdInventory.h"
#include "EfdRecordReader.h"
#include "FileErrorText.h"
#include "ItemImportStream.h"
#include "ItemsCsv.h"
#include "RegularFile.h"

#include "DateText.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");
const QString InventoryOption = QStringLiteral("inventario");
const QString PropertyOption = QStringLiteral("propriedade");
const QString UnitOption = QStringLiteral("unidade");
const QString StockFileOption = QStringLiteral("arquivo");

/// Whether the file starts as an EFD file; a file that cannot be read is left to the CSV
/// reader, which names the reason.
bool isEfdFile(const QString &path)
{
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return false;
    QByteArray head(64, '\0');
    const qint64 count = file.value().read(head.data(), head.size(), 0);
    return count > 0 && EfdRecordReader::looksLikeEfd(QByteArrayView(head).first(count));
}

/// The EFD import's questions answered by the options: the inventory they chose (the reading
/// took it), their units' forms and no other.
class OptionChoices : public EfdImportChoices
{
public:
    std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &, qsizetype preselected) override
    {
        return preselected;
    }
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &) override
    {
        return QHash<QString, QString>();
    }
    bool progress(const QString &, qint64, qint64) override { return true; }
    void endProgress() override { }
};

/// The EFD options, or the reason they are refused.
std::optional<EfdImport::Request> efdOptions(const CommandArguments &args, QString &refused)
{
    EfdImport::Request options;
    if (args.isSet(InventoryOption)) {
        const QString text = args.value(InventoryOption);
        options.inventory.date = DateText::read(text);
        if (!options.inventory.date) {
            refused = QStringLiteral("--inventario espera uma data DD/MM/AAAA (valor dado: \"")
                + text + QStringLiteral("\")");
            return std::nullopt;
        }
    }
    if (args.isSet(PropertyOption)) {
        options.inventory.properties = { false, false, false };
        const QString text = args.value(PropertyOption);
        for (const QString &part : text.split(u',')) {
            const QString p = part.trimmed();
            if (p.size() != 1 || p.front() < u'0' || p.front() > u'2') {
                refused = QStringLiteral("--propriedade espera valores de IND_PROP (0, 1 ou 2) "
                                         "separados por vírgula (valor dado: \"")
                    + text + QStringLiteral("\")");
                return std::nullopt;
            }
            options.inventory.properties[std::size_t(p.front().unicode() - u'0')] = true;
        }
    }
    for (const QString &mapping : args.values(UnitOption)) {
        const qsizetype equals = mapping.indexOf(u'=');
        const QString from = equals < 0 ? QString() : mapping.first(equals);
        const QString to = equals < 0 ? QString() : mapping.sliced(equals + 1);
        if (equals < 0) {
            refused = QStringLiteral("--unidade espera DE=PARA (valor dado: \"") + mapping
                + QStringLiteral("\")");
            return std::nullopt;
        }
        if (const std::optional<QString> reason = EfdInventory::refusedUnit(from, to)) {
            refused = QStringLiteral("--unidade: ") + *reason;
            return std::nullopt;
        }
        options.units.insert(from, to);
    }
    return options;
}

/// The declaration JSON on `out`, or in the file `path` when one is given.
bool writeJson(
    const Cat44WindowModel &window, const QString &path, QTextStream &out, QTextStream &err)
{
    // Printed from the grid as it is read: no copy of the declaration, of its JSON object or
    // of its text is made on the way.
    constexpr auto Escaping = DeclarationJsonWriter::Escaping::AsQJsonDocument;
    if (path.isEmpty()) {
        DeclarationJsonWriter::writeWindow(window, out, Escaping);
        if (out.status() != QTextStream::Ok) {
            ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        DeclarationJsonWriter::writeWindow(window, stream, Escaping);
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written) {
        ConsoleHostServices::print(
            err, QStringLiteral("Falha na gravação do arquivo!\r") + FileErrorText::reason(file));
    }
    return written;
}

} // namespace

int ImportCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("import"),
        QStringLiteral("Lê os itens de um CSV, ou o inventário (Bloco H) de um arquivo da EFD "
                       "ICMS/IPI, como a janela e mostra a declaração como JSON; com --arquivo, "
                       "verifica a declaração e grava o arquivo de estoques."));
    args.addFile(QStringLiteral("ITENS.csv|EFD.txt"),
        QStringLiteral("os itens em CSV, ou o arquivo da EFD"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
        QStringLiteral("grava o JSON neste arquivo em vez da saída padrão"),
        QStringLiteral("DECL.json")));
    args.addOption(QCommandLineOption(StockFileOption,
        QStringLiteral("grava também o arquivo de estoques, se a verificação não achar erro "
                       "(os achados vão para a saída padrão, e o JSON só com -o)"),
        QStringLiteral("ESTOQUE.txt")));
    args.addOption(QCommandLineOption(InventoryOption,
        QStringLiteral("EFD: o inventário desta data (sem ela, o de MOT_INV 02)"),
        QStringLiteral("DD/MM/AAAA")));
    args.addOption(QCommandLineOption(PropertyOption,
        QStringLiteral("EFD: os valores de IND_PROP que entram (padrão 0)"),
        QStringLiteral("0,1,2")));
    args.addRepeatableOption(QCommandLineOption(UnitOption,
        QStringLiteral("EFD: a unidade de até 3 caracteres que toma o lugar de uma mais longa "
                       "(repetível)"),
        QStringLiteral("DE=PARA")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    const QString path = args.file(0);
    const bool efd = isEfdFile(path);
    QString refused;
    const std::optional<EfdImport::Request> options = efdOptions(args, refused);
    if (!options)
        return args.refuse(refused, err);
    if (!efd
        && (args.isSet(InventoryOption) || args.isSet(PropertyOption) || args.isSet(UnitOption))) {
        return args.refuse(QStringLiteral("--inventario, --propriedade e --unidade valem só para "
                                          "um arquivo da EFD ICMS/IPI"),
            err);
    }

    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    if (efd) {
        OptionChoices choices;
        EfdImport inventory(choices, host);
        const Result<EfdImport::Reading> reading = inventory.read(path, *options);
        if (!reading) {
            ConsoleHostServices::print(err, reading.message());
            return CommandLine::Failure;
        }
        // The options answer every question: a file with problems is the one way to stop.
        if (*reading != EfdImport::Reading::Ready) {
            ConsoleHostServices::print(
                err, EfdInventory::problemsMessage(inventory.inventory().problems()));
            return CommandLine::Failure;
        }
        const Result<QString> imported = inventory.apply(window);
        if (!imported) {
            ConsoleHostServices::print(err, imported.message());
            return CommandLine::Failure;
        }
        ConsoleHostServices::print(err, imported.value());
    } else {
        // Each row goes into the grid as it is read: no list of the file's items is kept.
        ItemImportStream items(window);
        if (!ItemsCsv::read(path, items, err))
            return CommandLine::Failure;
        if (const Result<void> applied = items.finish(); !applied) {
            ConsoleHostServices::print(err, applied.message());
            return CommandLine::Failure;
        }
    }

    const bool stockFile = args.isSet(StockFileOption);
    // With --arquivo, standard output holds the check's findings: the JSON goes only to -o.
    if ((!stockFile || args.isSet(OutputOption))
        && !writeJson(window, args.value(OutputOption), out, err))
        return CommandLine::Failure;
    if (!stockFile)
        return CommandLine::Success;
    // The window's check before "Gravar", where no clerk can be asked to write anyway: the
    // findings printed as `check` prints them, and a file with an erro not written.
    if (CheckCommand::printFindings(window, out, err) != CommandLine::Success)
        return CommandLine::Failure;
    window.txtNomeArquivo().setText(args.value(StockFileOption));
    return window.cmdGravarClick() ? CommandLine::Success : CommandLine::Failure;
}
