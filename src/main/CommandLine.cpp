/*
 * Dispatches the write, read and check commands and converts declarations between JSON and a
 * Cat44WindowModel. A JSON declaration is read whole into a JsonDeclaration and checked key by
 * key; only then is it assigned to the window's fields and grid, so a bad key or value leaves the
 * window untouched. write and read drive the window through its save and reopen actions, with a
 * RecordingHostServices that prints each message to the error stream and keeps it. The count of
 * messages kept decides success.
 */
#include "CommandLine.h"

#include "Cat44WindowModel.h"
#include "CheckCommand.h"
#include "StockColumn.h"
#include "StockField.h"

#include "RecordingHostServices.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextStream>

#include <optional>
#include <vector>

namespace {

// The one top-level key that holds the item list; every other key must name a field.
const QString ItemsKey = QStringLiteral("Itens");

// The declaration's texts as the JSON gives them, checked before anything is assigned.
struct JsonDeclaration
{
    std::vector<std::pair<StockField, QString>> fields;
    // Tells an absent "Itens" apart from an empty list: only a present one replaces the grid's
    // rows.
    bool hasItems = false;
    // One entry per item, each holding the column-text pairs of its keys; absent columns are not
    // listed.
    std::vector<std::vector<std::pair<StockColumn, QString>>> items;
};

QString quoted(const QString &key)
{
    return u'"' + key + u'"';
}

std::optional<QString> textOf(const QJsonValue &value)
{
    // Only texts: a JSON number such as 2.5 would read as 25 in the Brazilian convention.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Returns an empty string on success, or the message for the first problem found; on failure `out`
// may be partly filled and is not used.
QString readDeclaration(const QByteArray &json, JsonDeclaration &out)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("JSON inválido: ") + parseError.errorString()
            + QStringLiteral(" (posição ") + QString::number(parseError.offset) + u')';
    }
    if (!document.isObject())
        return QStringLiteral("JSON inválido: a declaração deve ser um objeto.");

    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == ItemsKey) {
            if (!it.value().isArray())
                return QStringLiteral("O valor de \"Itens\" deve ser uma lista de itens.");
            out.hasItems = true;
            const QJsonArray items = it.value().toArray();
            // Items are numbered from 1 in the messages.
            int number = 0;
            for (const QJsonValue &itemValue : items) {
                ++number;
                if (!itemValue.isObject()) {
                    return QStringLiteral("O item ") + QString::number(number)
                        + QStringLiteral(" deve ser um objeto.");
                }
                const QJsonObject item = itemValue.toObject();
                // The item's entry is added before its keys are checked, so an item with no keys
                // still becomes an empty row.
                auto &cells = out.items.emplace_back();
                for (auto cell = item.begin(); cell != item.end(); ++cell) {
                    const std::optional<StockColumn> column = stockColumnFromName(cell.key());
                    if (!column) {
                        return QStringLiteral("Chave desconhecida no item ")
                            + QString::number(number) + QStringLiteral(": ") + quoted(cell.key());
                    }
                    const std::optional<QString> text = textOf(cell.value());
                    if (!text) {
                        return QStringLiteral("O valor de ") + quoted(cell.key())
                            + QStringLiteral(" no item ") + QString::number(number)
                            + QStringLiteral(" deve ser um texto.");
                    }
                    cells.emplace_back(*column, *text);
                }
            }
            continue;
        }
        const std::optional<StockField> field = stockFieldFromName(key);
        if (!field)
            return QStringLiteral("Chave desconhecida: ") + quoted(key);
        const std::optional<QString> text = textOf(it.value());
        if (!text)
            return QStringLiteral("O valor de ") + quoted(key)
                + QStringLiteral(" deve ser um texto.");
        out.fields.emplace_back(*field, *text);
    }
    return {};
}

void printMessage(QTextStream &err, const QString &text)
{
    QString shown = text;
    // A CR LF pair is replaced first, so it becomes one line break, not two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    err << shown << '\n';
    err.flush();
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "Uso:\n"
        "  cat44                                       abre a janela\n"
        "  cat44 write DECL.json -o ARQUIVO [--revalue]  grava o arquivo de estoques\n"
        "  cat44 read ARQUIVO                          mostra o arquivo como JSON\n"
        "  cat44 check ARQUIVO|DECL.json [--json]      lista os problemas\n");
}

QString CommandLine::applyJson(Cat44WindowModel &window, const QByteArray &json)
{
    JsonDeclaration declaration;
    const QString error = readDeclaration(json, declaration);
    if (!error.isEmpty())
        return error;

    for (const auto &[field, text] : declaration.fields)
        window.field(field).setText(text);

    if (declaration.hasItems) {
        OrvGrade1Model &grade = window.Grade();
        const int count = int(declaration.items.size());
        // Row 0 is the header, so n items need n + 1 rows and fill rows 1 to n; an empty list
        // leaves only the header.
        grade.setRows(count + 1);
        for (int row = 1; row <= count; ++row) {
            grade.InitRow(row); // a key that is absent keeps the cell's default
            // Each cell is placed by looking up the grid column that has the JSON key's column
            // name.
            for (const auto &[column, text] : declaration.items[std::size_t(row - 1)])
                grade.setTextMatrix(row, grade.BuscaColuna(stockColumnName(column)), text);
        }
    }
    return {};
}

QJsonObject CommandLine::toJson(const StockDeclaration &declaration)
{
    QJsonObject object;
    for (StockField field : StockFields)
        object.insert(stockFieldName(field), declaration.text(field));
    QJsonArray items;
    for (const StockItem &item : declaration.items) {
        QJsonObject cells;
        for (StockColumn column : StockColumns)
            cells.insert(stockColumnName(column), item.text(column));
        items.append(cells);
    }
    object.insert(ItemsKey, items);
    return object;
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // `arguments` has no program name: the command comes first, and an empty list reads as an
    // empty command and gets the usage.
    const QString command = arguments.value(0);
    if (command == u"write") {
        QString jsonPath;
        QString outputPath;
        bool hasOutput = false;
        bool revalue = false;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString &a = arguments.at(i);
            // -o takes the next argument and may appear once; a second -o, a trailing -o, an
            // unknown option or a second path all end in the usage.
            if (a == u"-o" && i + 1 < arguments.size() && !hasOutput) {
                outputPath = arguments.at(++i);
                hasOutput = true;
            } else if (a == u"--revalue") {
                revalue = true;
            } else if (!a.startsWith(u'-') && jsonPath.isEmpty()) {
                jsonPath = a;
            } else {
                err << usage();
                return UsageError;
            }
        }
        // An empty path after -o counts as missing.
        if (jsonPath.isEmpty() || !hasOutput || outputPath.isEmpty()) {
            err << usage();
            return UsageError;
        }
        return write(jsonPath, outputPath, revalue, err);
    }
    if (command == u"check")
        return CheckCommand::run(arguments.mid(1), out, err);
    if (command == u"read") {
        // read takes exactly one nonempty path and nothing else.
        if (arguments.size() != 2 || arguments.at(1).isEmpty()) {
            err << usage();
            return UsageError;
        }
        return read(arguments.at(1), out, err);
    }
    err << usage();
    return UsageError;
}

int CommandLine::write(
    const QString &jsonPath, const QString &outputPath, bool revalue, QTextStream &err)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        printMessage(err,
            QStringLiteral("Falha na leitura de ") + jsonPath + QStringLiteral(": ")
                + file.errorString());
        return Failure;
    }
    const QByteArray json = file.readAll();

    RecordingHostServices host;
    host.onMessage = [&err](const QString &text) { printMessage(err, text); };
    Cat44WindowModel window(host);
    const QString error = applyJson(window, json);
    if (!error.isEmpty()) {
        printMessage(err, error);
        return Failure;
    }
    // --revalue recomputes every item row, starting at 1 past the header, and then the totals
    // once.
    if (revalue) {
        for (int row = 1; row < window.Grade().Rows(); ++row)
            window.CalculaLinha(row);
        window.CalculaTotais();
    }
    // A value refused on the way in (out of range, a cell not taken) stops here: no file is
    // written from a declaration that is not what was asked for.
    if (!host.messages.isEmpty())
        return Failure;

    // The output path goes into the window's file name field before the save action runs.
    window.txtNomeArquivo().setText(outputPath);
    const bool written = window.cmdGravarClick();
    // Success needs the save to return true and exactly one message recorded; none or more means
    // failure.
    return written && host.messages.size() == 1 ? Success : Failure;
}

int CommandLine::read(const QString &path, QTextStream &out, QTextStream &err)
{
    RecordingHostServices host;
    // Sets the answer given to any question the window asks while reopening to true.
    host.defaultAnswer = true;
    host.onMessage = [&err](const QString &text) { printMessage(err, text); };
    Cat44WindowModel window(host);
    window.txtNomeArquivo().setText(path);
    // A failed reopen has already been reported through onMessage.
    if (!window.cmdReabrirClick())
        return Failure;
    out << QJsonDocument(toJson(window.declaration())).toJson(QJsonDocument::Indented);
    out.flush();
    // As with write, exactly one recorded message is required for success.
    return host.messages.size() == 1 ? Success : Failure;
}
