/*
 * Writes stock items as a semicolon-separated CSV in UTF-8 with a byte order mark, either whole
 * into memory (encode) or to a file through QSaveFile (writeFrom, which write feeds from a list).
 * CsvRows turns each row into text: the grid's titles first, then one row per item in the columns
 * the kind holds, with numbers reshaped by the column's display pattern. writeFrom gathers the
 * rows in a text buffer and turns it into UTF-8 each time it reaches ChunkCharacters, and the
 * target is replaced only at commit.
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
    // A blank at either end is quoted so that trimming on reading does not drop it.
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
    // Each quote inside is doubled: a"b is written as "a""b".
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

/// The CSV's rows as text: the titles, then one item at a time, in the columns of `kind`.
class CsvRows
{
public:
    explicit CsvRows(StockCsvFormat::Columns kind)
    {
        for (StockColumn column : StockColumns) {
            m_patterns[static_cast<std::size_t>(column)]
                = DisplayPattern(StockColumnFormat::pattern(column));
            if (StockCsvFormat::holds(kind, column))
                m_columns << column;
        }
    }

    void appendTitles(QString &text) const
    {
        for (StockColumn column : m_columns) {
            // The separator goes before every column but the first; comparing by value works
            // because m_columns holds each column once.
            if (column != m_columns.front())
                text.append(StockCsvFormat::Separator);
            appendField(text, StockColumnFormat::title(column));
        }
        text.append(u"\r\n");
    }

    void appendItem(QString &text, const StockItemTexts &texts)
    {
        for (StockColumn column : m_columns) {
            if (column != m_columns.front())
                text.append(StockCsvFormat::Separator);
            const QStringView value = texts[static_cast<std::size_t>(column)];
            const DisplayPattern &pattern = m_patterns[static_cast<std::size_t>(column)];
            // An apostrophe in front keeps a spreadsheet from taking the text for a formula; the
            // reader removes it again.
            if (StockColumnFormat::isText(column) && looksLikeFormula(value)) {
                m_field = u'\'' + value.toString();
                appendField(text, m_field);
            } else if (!pattern.isBlank()) {
                // Stock-file texts ("1234,56") and grid texts ("1.234,56") alike.
                m_field = value.toString();
                // With the thousands points gone, "1.234,56" becomes "1234,56" before the pattern
                // reshapes it.
                m_field.remove(u'.');
                appendField(text, pattern.apply(m_field));
            } else {
                appendField(text, value);
            }
        }
        text.append(u"\r\n");
    }

private:
    QList<StockColumn> m_columns;
    std::array<DisplayPattern, StockColumnCount> m_patterns;
    QString m_field;
};

StockItemTexts textsOf(const StockItem &item)
{
    StockItemTexts texts;
    for (StockColumn column : StockColumns)
        texts[static_cast<std::size_t>(column)] = item.view(column);
    return texts;
}

/// Characters gathered before they go to the file as UTF-8.
constexpr qsizetype ChunkCharacters = qsizetype(1) << 16;

} // namespace

QByteArray StockCsvWriter::encode(const QList<StockItem> &items, StockCsvFormat::Columns kind)
{
    CsvRows rows(kind);
    QString text;
    // About 96 characters per row is a first guess of the size, the titles row included.
    text.reserve(96 * (items.size() + 1));
    rows.appendTitles(text);
    for (const StockItem &item : items)
        rows.appendItem(text, textsOf(item));
    return Utf8ByteOrderMark.toByteArray() + ConverteUTF8(text);
}

Result<void> StockCsvWriter::write(
    const QList<StockItem> &items, const QString &path, StockCsvFormat::Columns kind)
{
    return writeFrom(
        [&items](const ItemSink &sink) {
            for (const StockItem &item : items) {
                if (!sink(textsOf(item)))
                    break;
            }
            return Result<void>();
        },
        path, kind);
}

Result<void> StockCsvWriter::writeFrom(
    const ItemFeed &feed, const QString &path, StockCsvFormat::Columns kind)
{
    // Until commit() the target is untouched: a failure leaves nothing behind.
    QSaveFile file(path);
    const auto failed = [&file] {
        return Result<void>::fail(
            QStringLiteral("Falha na gravação do arquivo!\r") + FileErrorText::reason(file),
            file.fileName());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    QString text;
    QByteArray bytes;
    bool writeFailed = false;
    // Empties the text buffer into the file as UTF-8; a short write is kept in writeFailed so that
    // the feed stops and the failure is reported after it returns.
    const auto flush = [&] {
        bytes.clear();
        appendUtf8(text, bytes);
        text.clear();
        writeFailed = file.write(bytes) != bytes.size();
        return !writeFailed;
    };
    if (file.write(Utf8ByteOrderMark.data(), Utf8ByteOrderMark.size()) != Utf8ByteOrderMark.size())
        return failed();
    CsvRows rows(kind);
    text.reserve(ChunkCharacters + 4096);
    rows.appendTitles(text);
    const Result<void> fed = feed([&](const StockItemTexts &texts) {
        rows.appendItem(text, texts);
        // Below ChunkCharacters nothing is written; a false return tells the feed to stop.
        return text.size() < ChunkCharacters || flush();
    });
    // Checked before `fed`, so a write failure is reported with the file's reason even when it is
    // what stopped the feed.
    if (writeFailed)
        return failed();
    if (!fed)
        return fed;
    // The last partial chunk goes out here; without commit, QSaveFile discards its temporary file
    // and the target stays as it was.
    if (!flush() || !file.commit())
        return failed();
    return {};
}
