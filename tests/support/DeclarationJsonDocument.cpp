/*
 * Reads a declaration JSON into lists of field texts and item cells, then puts them into a
 * Cat44WindowModel. parse() walks the top-level object: "Itens" must be an array of objects whose
 * keys name stock columns, every other key must name a stock field, and every value must be a JSON
 * string. The first fault returns a failure naming the key or "item N". applyTo() runs every text
 * through WindowInputCheck before writing anything, then sets fields through setText and items
 * through the grid's InitRow and setTextMatrix.
 */
#include "DeclarationJsonDocument.h"

#include "WindowInputCheck.h"

#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The top-level key that holds the item list; every other top-level key is read as a stock field.
const QString ItemsKey = QStringLiteral("Itens");

QString quoted(const QString &key)
{
    return VisibleText::quoted(key);
}

// Gives nullopt for any value that is not a JSON string, including null, booleans, arrays and
// objects, so the caller reports it as "deve ser um texto".
std::optional<QString> textOf(const QJsonValue &value)
{
    // Only texts: a JSON number such as 2.5 would read as 25 in the Brazilian convention.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

Result<DeclarationJsonDocument> DeclarationJsonDocument::parse(const QByteArray &json)
{
    using R = Result<DeclarationJsonDocument>;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A syntax error fails with Qt's message and the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError) {
        return R::fail(QStringLiteral("JSON inválido: ") + parseError.errorString()
            + QStringLiteral(" (posição ") + QString::number(parseError.offset) + u')');
    }
    if (!document.isObject())
        return R::fail(QStringLiteral("JSON inválido: a declaração deve ser um objeto."));

    DeclarationJsonDocument out;
    const QJsonObject object = document.object();
    // Fields are kept in the order QJsonObject visits the keys, and applyTo sets them in that
    // order.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == ItemsKey) {
            if (!it.value().isArray())
                return R::fail(
                    QStringLiteral("O valor de \"Itens\" deve ser uma lista de itens."), key);
            // Set before the elements are read, so an empty array still counts as given, and
            // applyTo then sets the grid to setRows(1) with no item row.
            out.m_hasItems = true;
            const QJsonArray items = it.value().toArray();
            // Items are numbered from 1, the same "item N" that applyTo uses; the third array
            // element is reported as "item 3".
            int number = 0;
            for (const QJsonValue &itemValue : items) {
                ++number;
                const QString where = QStringLiteral("item ") + QString::number(number);
                if (!itemValue.isObject()) {
                    return R::fail(QStringLiteral("O item ") + QString::number(number)
                            + QStringLiteral(" deve ser um objeto."),
                        where);
                }
                const QJsonObject item = itemValue.toObject();
                // The cell list is added before its keys are checked, but any failure returns
                // without the document, so a half-read item is never seen.
                Cells &cells = out.m_items.emplace_back();
                for (auto cell = item.begin(); cell != item.end(); ++cell) {
                    const std::optional<StockColumn> column = stockColumnFromName(cell.key());
                    if (!column) {
                        return R::fail(QStringLiteral("Chave desconhecida no item ")
                                + QString::number(number) + QStringLiteral(": ")
                                + quoted(cell.key()),
                            where);
                    }
                    const std::optional<QString> text = textOf(cell.value());
                    if (!text) {
                        return R::fail(QStringLiteral("O valor de ") + quoted(cell.key())
                                + QStringLiteral(" no item ") + QString::number(number)
                                + QStringLiteral(" deve ser um texto."),
                            where);
                    }
                    cells.emplace_back(*column, *text);
                }
            }
            continue;
        }
        // Any key other than "Itens" must name a stock field; an unknown one stops the parse.
        const std::optional<StockField> field = stockFieldFromName(key);
        if (!field)
            return R::fail(QStringLiteral("Chave desconhecida: ") + quoted(key), key);
        const std::optional<QString> text = textOf(it.value());
        if (!text)
            return R::fail(
                QStringLiteral("O valor de ") + quoted(key) + QStringLiteral(" deve ser um texto."),
                key);
        out.m_fields.emplace_back(*field, *text);
    }
    return out;
}

Result<void> DeclarationJsonDocument::applyTo(Cat44WindowModel &window) const
{
    // Only what the window would take: its key filters guard typing, this check the rest.
    const WindowInputCheck check(window);
    for (const auto &[field, text] : m_fields) {
        if (const QString refused = check.checkField(field, text); !refused.isEmpty())
            return Result<void>::fail(refused, stockFieldName(field));
    }
    // Cells are checked with the item's 1-based number; index 0 is checked as item 1.
    for (std::size_t item = 0; item < m_items.size(); ++item) {
        for (const auto &[column, text] : m_items[item]) {
            const QString refused = check.checkCell(qint64(item) + 1, column, text);
            if (!refused.isEmpty())
                return Result<void>::fail(
                    refused, QStringLiteral("item ") + QString::number(item + 1));
        }
    }

    // Fields are written only after every field and cell has passed the check, and before any grid
    // row.
    for (const auto &[field, text] : m_fields)
        window.field(field).setText(text);

    // Without "Itens" the grid is left as it was, keeping its default row.
    if (!m_hasItems)
        return {};
    OrvGrade1Model &grade = window.Grade();
    const int count = int(m_items.size());
    // The grid's first row is not an item row, so n items need n+1 rows: 3 items fill rows 1 to 3.
    grade.setRows(count + 1);
    for (int row = 1; row <= count; ++row) {
        grade.InitRow(row); // a key that is absent keeps the cell's default
        for (const auto &[column, text] : m_items[std::size_t(row - 1)]) {
            const QString name = stockColumnName(column);
            // The column is found by its name; a false return from setTextMatrix fails with the
            // item's 1-based number.
            if (!grade.setTextMatrix(row, grade.BuscaColuna(name), text)) {
                return Result<void>::fail(QStringLiteral("O valor de ") + quoted(name)
                        + QStringLiteral(" no item ") + QString::number(row)
                        + QStringLiteral(" não foi aceito."),
                    QStringLiteral("item ") + QString::number(row));
            }
        }
    }
    return {};
}

// Linear search that returns the first text given for the field, or nullopt when the document did
// not give it.
std::optional<QString> DeclarationJsonDocument::field(StockField which) const
{
    for (const auto &[field, text] : m_fields) {
        if (field == which)
            return text;
    }
    return std::nullopt;
}
