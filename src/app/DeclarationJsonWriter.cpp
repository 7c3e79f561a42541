/*
 * Writes a declaration as JSON text in a fixed layout that follows QJsonObject's key order.
 * begin() writes the fields whose names sort before "Itens" and opens the list, item() adds one
 * object per row, and end() closes the list, writes the remaining fields and flushes. Text
 * collects in m_buffer and goes to the stream once it reaches FlushAt characters after an item,
 * and again at end(). The calls must therefore come in the order begin, items, end. appendString()
 * escapes every value, and ForReaders also escapes what unsafeForReaders() lists.
 */
#include "DeclarationJsonWriter.h"

#include "Cat44WindowModel.h"
#include "GridStockItems.h"

#include <QTextStream>

#include <algorithm>

namespace {

const QString ItemsKey = QStringLiteral("Itens");
// Characters held before they go to the stream: below QTextStream's own buffer, whose
// allocations then stay small enough to be reused instead of returned to the system.
constexpr qsizetype FlushAt = 8 * 1024;

/// The names in the order QJsonObject keeps its keys (sorted by UTF-16 code units).
template <typename Name, std::size_t N>
std::array<Name, N> sortedBy(const std::array<Name, N> &names, QString (*nameOf)(Name))
{
    // Sorts with QString's operator<, which compares UTF-16 code units.
    std::array<Name, N> sorted = names;
    std::sort(
        sorted.begin(), sorted.end(), [nameOf](Name a, Name b) { return nameOf(a) < nameOf(b); });
    return sorted;
}

const std::array<StockField, StockFieldCount> &fieldOrder()
{
    // Sorted once, on first use, and then kept.
    static const auto order = sortedBy(StockFields, &stockFieldName);
    return order;
}

const std::array<StockColumn, StockColumnCount> &columnOrder()
{
    static const auto order = sortedBy(StockColumns, &stockColumnName);
    return order;
}

constexpr char16_t hexDigit(unsigned value)
{
    // Gives lower-case digits: 10 becomes 'a' and 15 becomes 'f'.
    return char16_t(value < 10 ? u'0' + value : u'a' + value - 10);
}

/// Escaped as \uXXXX by this writer though QJsonDocument writes them as they are.
constexpr bool unsafeForReaders(char16_t c)
{
    return (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE
        || c == 0xFFFF;
}

} // namespace

DeclarationJsonWriter::DeclarationJsonWriter(QTextStream &out, Escaping escaping)
    : m_out(out)
    , m_escaping(escaping)
{
    // The capacity leaves room beyond FlushAt for the item that crosses it.
    m_buffer.reserve(4 * FlushAt);
}

void DeclarationJsonWriter::appendString(QString &out, QStringView text, Escaping escaping)
{
    const bool forReaders = escaping == Escaping::ForReaders;
    const qsizetype start = out.size();
    // In the worst case the text takes two quotes plus six units per character, so 3 characters
    // reserve 20; the truncate() at the end drops whatever was not used.
    out.resize(start + 2 + 6 * text.size()); // every character escaped at most as \uXXXX
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *p = begin;
    *p++ = u'"';
    const char16_t *src = text.utf16();
    const char16_t *const srcEnd = src + text.size();
    for (; src != srcEnd; ++src) {
        const char16_t c = *src;
        // Printable ASCII other than the quote and the backslash is copied as it is.
        if (c >= 0x20 && c != u'"' && c != u'\\' && c < 0x7F) {
            *p++ = c;
            continue;
        }
        if (c == u'"' || c == u'\\') {
            *p++ = u'\\';
            *p++ = c;
            continue;
        }
        if (c < 0x20) {
            *p++ = u'\\';
            switch (c) {
            case u'\b':
                *p++ = u'b';
                continue;
            case u'\f':
                *p++ = u'f';
                continue;
            case u'\n':
                *p++ = u'n';
                continue;
            case u'\r':
                *p++ = u'r';
                continue;
            case u'\t':
                *p++ = u't';
                continue;
            default:
                break;
            }
            --p;
        } else if (QChar::isSurrogate(c)) {
            const bool paired
                = QChar::isHighSurrogate(c) && src + 1 != srcEnd && QChar::isLowSurrogate(src[1]);
            if (paired) {
                *p++ = c;
                *p++ = *++src;
                continue;
            }
        } else if (!forReaders || !unsafeForReaders(c)) {
            *p++ = c;
            continue;
        }
        *p++ = u'\\';
        *p++ = u'u';
        *p++ = hexDigit((c >> 12) & 0xF);
        *p++ = hexDigit((c >> 8) & 0xF);
        *p++ = hexDigit((c >> 4) & 0xF);
        *p++ = hexDigit(c & 0xF);
    }
    *p++ = u'"';
    out.truncate(start + (p - begin));
}

void DeclarationJsonWriter::putField(StockField field)
{
    put(u"    \"");
    put(stockFieldName(field));
    put(u"\": ");
    appendString(m_buffer, m_fields[static_cast<std::size_t>(field)], m_escaping);
}

void DeclarationJsonWriter::begin(const FieldTexts &fields)
{
    m_fields = fields;
    m_anyItem = false;
    put(u"{\n");
    for (StockField field : fieldOrder()) {
        // Because fieldOrder() is sorted, the first name above "Itens" ends the leading fields;
        // the rest are written by end().
        if (stockFieldName(field) > ItemsKey)
            break;
        putField(field);
        put(u",\n");
    }
    put(u"    \"Itens\": [\n");
}

void DeclarationJsonWriter::item(const ItemTexts &cells)
{
    // Each key with its indentation and colon, built once: a million items print 11 million.
    struct Key
    {
        std::size_t column;
        QString text;
    };
    // Built once: the first key has no leading ",\n", and every later key carries the separator
    // itself.
    static const std::array<Key, StockColumnCount> keys = [] {
        std::array<Key, StockColumnCount> built;
        const auto &order = columnOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            built[i] = { static_cast<std::size_t>(order[i]),
                (i == 0 ? QString() : QStringLiteral(",\n")) + QStringLiteral("            \"")
                    + stockColumnName(order[i]) + QStringLiteral("\": ") };
        }
        return built;
    }();

    // Every item except the first is preceded by a comma.
    put(m_anyItem ? u",\n        {\n" : u"        {\n");
    m_anyItem = true;
    for (const Key &key : keys) {
        put(key.text);
        appendString(m_buffer, cells[key.column], m_escaping);
    }
    put(u"\n        }");
    // The buffer is checked only after a whole item has been appended.
    flushIfFull();
}

void DeclarationJsonWriter::end()
{
    // An empty list closes as "    ]" on the line right after "[".
    put(m_anyItem ? u"\n    ]" : u"    ]");
    for (StockField field : fieldOrder()) {
        if (stockFieldName(field) < ItemsKey)
            continue;
        put(u",\n");
        putField(field);
    }
    put(u"\n}\n");
    // The rest of the buffer goes out, and the stream is flushed.
    m_out << m_buffer;
    m_buffer.truncate(0); // keeps the capacity
    m_out.flush();
}

void DeclarationJsonWriter::writeWindow(
    const Cat44WindowModel &window, QTextStream &out, Escaping escaping)
{
    FieldTexts fields;
    for (StockField field : StockFields)
        fields[static_cast<std::size_t>(field)] = window.field(field).Text();
    DeclarationJsonWriter json(out, escaping);
    json.begin(fields);
    // The rows are read in place, one at a time: no copy of the grid is made.
    GridStockItems items(window.Grade());
    for (qsizetype i = 0; i < items.count(); ++i)
        json.item(items.item(i));
    json.end();
}

void DeclarationJsonWriter::flushIfFull()
{
    // Below FlushAt the text stays in the buffer until a later item or end().
    if (m_buffer.size() < FlushAt)
        return;
    m_out << m_buffer;
    m_buffer.truncate(0); // keeps the capacity
}
