#include "StockFileParser.h"

#include "StockFileFormat.h"
#include "StockText.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

/// Splits the rest of a record (after its type and separator) into N fields; missing
/// fields are empty, fields after the last one wanted are ignored.
template <std::size_t N>
void splitFields(QStringView rest, std::array<QStringView, N> &fields, bool hasFields)
{
    std::size_t i = 0;
    if (hasFields) {
        while (i < N) {
            const qsizetype bar = rest.indexOf(StockFileFormat::Separator);
            if (bar < 0) {
                fields[i++] = rest;
                break;
            }
            fields[i++] = rest.first(bar);
            rest = rest.sliced(bar + 1);
        }
    }
    for (; i < N; ++i)
        fields[i] = QStringView();
}

constexpr bool isRemoved(QChar c)
{
    return c == u'\n' || c == u'\v';
}

bool hasRemoved(QStringView field)
{
    return std::any_of(field.begin(), field.end(), isRemoved);
}

/// A field's text as handed over: line feeds and vertical tabs removed, nothing else changed.
QString fieldText(QStringView field)
{
    if (!hasRemoved(field))
        return field.toString();
    QString text;
    text.reserve(field.size());
    for (QChar c : field) {
        if (!isRemoved(c))
            text.append(c);
    }
    return text;
}

/// Iterates over the lines of a text; a line ends at CR LF, CR or LF.
class LineReader
{
public:
    explicit LineReader(QStringView text)
        : m_text(text)
    {
    }

    bool next(QStringView &line)
    {
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        const QChar *data = m_text.data();
        qsizetype end = m_pos;
        while (end < size && data[end] != u'\r' && data[end] != u'\n')
            ++end;
        line = m_text.sliced(m_pos, end - m_pos);
        if (end < size && data[end] == u'\r')
            ++end;
        if (end < size && data[end] == u'\n')
            ++end;
        m_pos = end;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

/// A record's type (the text before its first separator) and the rest after that separator.
struct Record
{
    QStringView type;
    QStringView rest;
    bool hasFields = false;
};

Record splitRecord(QStringView line)
{
    const qsizetype bar = line.indexOf(StockFileFormat::Separator);
    if (bar < 0)
        return { line, {}, false };
    return { line.first(bar), line.sliced(bar + 1), true };
}

bool isType(QStringView type, char16_t wanted)
{
    return type.size() == 1 && type.front() == QChar(wanted);
}

} // namespace

StockParseResult StockFileParser::parse(QByteArrayView bytes)
{
    return parseText(decode(bytes));
}

StockParseResult StockFileParser::parseText(QStringView text)
{
    using namespace StockFileFormat;
    StockParseResult result;
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text = text.sliced(1);

    LineReader lines(text);
    QStringView line;
    Record record;
    if (lines.next(line))
        record = splitRecord(line);
    if (!record.hasFields || !isType(record.type, HeaderType)) {
        result.error = notStockFileMessage();
        return result;
    }

    std::array<QStringView, HeaderFieldCount> header;
    splitFields(record.rest, header, true);
    StockDeclaration texts; // collects header and totals through their field names
    for (std::size_t i = 0; i < HeaderFieldsBeforeCount.size(); ++i)
        texts[HeaderFieldsBeforeCount[i]] = fieldText(header[i]);
    texts[HeaderFieldAfterCount] = fieldText(header[HeaderFieldCount - 1]);
    result.header = texts.header;

    // The declared count is only a hint for the reservation; the file may lie about it.
    const qsizetype declared = header[HeaderFieldsBeforeCount.size()].toLongLong();
    result.items.reserve(std::clamp<qsizetype>(declared, 0, text.size() / 16 + 1));

    std::array<QStringView, StockColumnCount> itemFields;
    std::array<QStringView, StockColumnCount> gridTexts;
    std::array<QString, StockColumnCount> cleaned; // only for the rare field with LF or VT
    std::array<QStringView, TotalsFields.size()> totalsFields;
    while (lines.next(line)) {
        record = splitRecord(line);
        if (isType(record.type, ItemType)) {
            splitFields(record.rest, itemFields, record.hasFields);
            for (std::size_t i = 0; i < ItemColumns.size(); ++i) {
                QStringView field = itemFields[i];
                if (hasRemoved(field)) {
                    cleaned[i] = fieldText(field);
                    field = cleaned[i];
                }
                gridTexts[static_cast<std::size_t>(ItemColumns[i])] = field;
            }
            result.items.emplace_back(gridTexts);
        } else if (isType(record.type, TotalsType)) {
            splitFields(record.rest, totalsFields, record.hasFields);
            for (std::size_t i = 0; i < TotalsFields.size(); ++i)
                texts[TotalsFields[i]] = fieldText(totalsFields[i]);
            result.totals = texts.totals;
        } else if (!line.trimmed().isEmpty()) {
            ++result.skippedLines;
        }
    }

    result.ok = true;
    return result;
}

StockParseResult StockFileParser::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        StockParseResult result;
        result.error = openFailedMessage(file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        StockParseResult result;
        result.error = openFailedMessage(file.errorString());
        return result;
    }
    return parse(bytes);
}

QString StockFileParser::decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless: a sequence cut off at the end counts as an error too. ConvertInitialBom keeps
    // the decoder from dropping anything itself: the mark is handled above and in parseText.
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QString StockFileParser::notStockFileMessage()
{
    return QStringLiteral("Não é um arquivo CAT44");
}

QString StockFileParser::openFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na abertura do arquivo!\r") + systemDescription;
}
