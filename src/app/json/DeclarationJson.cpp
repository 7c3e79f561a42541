/*
 * Builds the JSON object of a declaration from its field and column texts, and tells a JSON
 * declaration from a stock file by the first character of the file.
 */
#include "DeclarationJson.h"
#include "RegularFile.h"
#include "StockText.h"

#include <QJsonArray>

namespace {

const QString ItemsKey = QStringLiteral("Itens");

} // namespace

QJsonObject DeclarationJson::toJson(const StockDeclaration &declaration)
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

bool DeclarationJson::isDeclarationFile(const QString &path)
{
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return false;
    // Enough for the mark and the blanks of any declaration the program writes.
    char head[4096];
    // Only the head is read, from offset 0. A file empty, unreadable or blank through all 4096
    // bytes answers false.
    const qint64 count = file.value().read(head, qint64(sizeof head), 0);
    if (count <= 0)
        return false;
    QByteArrayView bytes(head, count);
    // A byte order mark is skipped only at the very start.
    if (bytes.startsWith(Utf8ByteOrderMark))
        bytes = bytes.sliced(Utf8ByteOrderMark.size());
    for (const char c : bytes) {
        // The first character that is not a blank decides.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
    }
    return false;
}
