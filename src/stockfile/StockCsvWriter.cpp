/*
 * Builds a semicolon-separated text of stock items in memory and saves it. encode keeps the
 * columns the kind holds, in StockColumns order, writes a row of titles and then one line per
 * item, ends each line with CR LF, and returns the UTF-8 bytes behind a byte order mark. write
 * only saves those bytes, through QSaveFile.
 */
#include "StockCsvWriter.h"

#include "StockCsvFormat.h"
#include "StockText.h"

#include "DisplayPattern.h"
#include "FileErrorText.h"

#include <QSaveFile>

#include <array>

namespace {

bool needsQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    // A blank at either end makes the field quoted even when it holds no separator or quote.
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    for (QChar c : text) {
        if (c == StockCsvFormat::Separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void appendField(QString &out, QStringView text)
{
    if (!needsQuotes(text)) {
        out.append(text);
        return;
    }
    out.append(u'"');
    // Each quote is doubled inside the quotes, so a"b is written as "a""b".
    for (QChar c : text) {
        if (c == u'"')
            out.append(u'"');
        out.append(c);
    }
    out.append(u'"');
}

bool looksLikeFormula(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@").contains(text.front());
}

} // namespace

QByteArray StockCsvWriter::encode(const QList<StockItem> &items, StockCsvFormat::Columns kind)
{
    QList<StockColumn> columns;
    for (StockColumn column : StockColumns) {
        if (StockCsvFormat::holds(kind, column))
            columns << column;
    }
    std::array<DisplayPattern, StockColumnCount> patterns;
    for (StockColumn column : StockColumns)
        patterns[static_cast<std::size_t>(column)]
            = DisplayPattern(StockColumnFormat::pattern(column));

    QString text;
    // 96 characters per line is only a first estimate; the string grows beyond it when needed.
    text.reserve(96 * (items.size() + 1));
    for (StockColumn column : std::as_const(columns)) {
        // The separator goes before every column but the first. Each column stands once in the
        // list, so only the first one equals front().
        if (column != columns.front())
            text.append(StockCsvFormat::Separator);
        appendField(text, StockColumnFormat::title(column));
    }
    text.append(u"\r\n");
    QString field;
    for (const StockItem &item : items) {
        for (StockColumn column : std::as_const(columns)) {
            if (column != columns.front())
                text.append(StockCsvFormat::Separator);
            const QStringView value = item.view(column);
            const DisplayPattern &pattern = patterns[static_cast<std::size_t>(column)];
            // A text starting with "=", "+", "-" or "@" gets a "'" before any quoting, so "-5
            // peças" is written as "'-5 peças".
            if (StockColumnFormat::isText(column) && looksLikeFormula(value)) {
                field = u'\'' + value.toString();
                appendField(text, field);
            } else if (!pattern.isBlank()) {
                // Stock-file texts ("1234,56") and grid texts ("1.234,56") alike.
                field = value.toString();
                // Removing the points first brings grid texts ("1.234,56") and stock-file texts
                // ("1234,56") to the same form before the display pattern is applied.
                field.remove(u'.');
                appendField(text, pattern.apply(field));
            } else {
                appendField(text, value);
            }
        }
        text.append(u"\r\n");
    }
    return "\xEF\xBB\xBF" + ConverteUTF8(text);
}

Result<void> StockCsvWriter::write(
    const QList<StockItem> &items, const QString &path, StockCsvFormat::Columns kind)
{
    const QByteArray bytes = encode(items, kind);
    QSaveFile file(path);
    const auto failed = [&file] {
        return Result<void>::fail(
            QStringLiteral("Falha na gravação do arquivo!\r") + FileErrorText::reason(file),
            file.fileName());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // A short write counts as a failure too. Only commit() replaces the target, so a failure
    // before it leaves any file already at the path as it was.
    if (file.write(bytes) != bytes.size())
        return failed();
    if (!file.commit())
        return failed();
    return {};
}
