#include "DeclarationJsonWriter.h"

#include "Cat44WindowModel.h"
#include "GridStockItems.h"
#include "PrintableAscii.h"

#include <QFileDevice>
#include <QTextStream>

#include <algorithm>

namespace {

const QString ItemsKey = QStringLiteral("Itens");
// Bytes held before they go to the device: large writes, few system calls.
constexpr qsizetype FlushAt = 1 << 20;

/// The names in the order QJsonObject keeps its keys (sorted by UTF-16 code units).
template <typename Name, std::size_t N>
std::array<Name, N> sortedBy(const std::array<Name, N> &names, QString (*nameOf)(Name))
{
    std::array<Name, N> sorted = names;
    std::sort(
        sorted.begin(), sorted.end(), [nameOf](Name a, Name b) { return nameOf(a) < nameOf(b); });
    return sorted;
}

const std::array<StockField, StockFieldCount> &fieldOrder()
{
    static const auto order = sortedBy(StockFields, &stockFieldName);
    return order;
}

const std::array<StockColumn, StockColumnCount> &columnOrder()
{
    static const auto order = sortedBy(StockColumns, &stockColumnName);
    return order;
}

constexpr char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

/// Escaped as \uXXXX by this writer though QJsonDocument writes them as they are.
constexpr bool unsafeForReaders(char16_t c)
{
    return (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE
        || c == 0xFFFF;
}

char *escaped(char *p, char16_t c)
{
    *p++ = '\\';
    *p++ = 'u';
    *p++ = hexDigit((c >> 12) & 0xF);
    *p++ = hexDigit((c >> 8) & 0xF);
    *p++ = hexDigit((c >> 4) & 0xF);
    *p++ = hexDigit(c & 0xF);
    return p;
}

/// A code point as UTF-8.
char *utf8(char *p, char32_t u)
{
    if (u < 0x80) {
        *p++ = char(u);
    } else if (u < 0x800) {
        *p++ = char(0xC0 | (u >> 6));
        *p++ = char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *p++ = char(0xE0 | (u >> 12));
        *p++ = char(0x80 | ((u >> 6) & 0x3F));
        *p++ = char(0x80 | (u & 0x3F));
    } else {
        *p++ = char(0xF0 | (u >> 18));
        *p++ = char(0x80 | ((u >> 12) & 0x3F));
        *p++ = char(0x80 | ((u >> 6) & 0x3F));
        *p++ = char(0x80 | (u & 0x3F));
    }
    return p;
}

/// The most bytes writeString() takes for `text`: every unit takes at most 6 (\uXXXX).
qsizetype stringBound(QStringView text)
{
    return 2 + 6 * text.size();
}

/// Writes `text` at `p` as a JSON string in UTF-8, quotes included; returns the end.
char *writeString(char *p, QStringView text, bool forReaders)
{
    *p++ = '"';
    const char16_t *src = text.utf16();
    const char16_t *const srcEnd = src + text.size();
    for (; src != srcEnd; ++src) {
#if defined(__SSE2__)
        // Printable ASCII without a quote or a backslash, eight units at a time.
        while (srcEnd - src >= 8 && PrintableAscii::isBlockOf8(src, u'"', u'\\')) {
            PrintableAscii::narrowBlockOf8(src, p);
            src += 8;
            p += 8;
        }
        if (src == srcEnd)
            break;
#endif
        const char16_t c = *src;
        if (c >= 0x20 && c != u'"' && c != u'\\' && c < 0x7F) {
            *p++ = char(c);
            continue;
        }
        if (c == u'"' || c == u'\\') {
            *p++ = '\\';
            *p++ = char(c);
            continue;
        }
        if (c < 0x20) {
            char named = 0;
            switch (c) {
            case u'\b':
                named = 'b';
                break;
            case u'\f':
                named = 'f';
                break;
            case u'\n':
                named = 'n';
                break;
            case u'\r':
                named = 'r';
                break;
            case u'\t':
                named = 't';
                break;
            default:
                break;
            }
            if (named != 0) {
                *p++ = '\\';
                *p++ = named;
            } else {
                p = escaped(p, c);
            }
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && src + 1 != srcEnd && QChar::isLowSurrogate(src[1])) {
                p = utf8(p, QChar::surrogateToUcs4(c, src[1]));
                ++src;
            } else {
                // Without its pair it is no character: escaped, as QJsonDocument does too.
                p = escaped(p, c);
            }
            continue;
        }
        p = forReaders && unsafeForReaders(c) ? escaped(p, c) : utf8(p, c);
    }
    *p++ = '"';
    return p;
}

char *writeBytes(char *p, QByteArrayView bytes)
{
    return std::copy(bytes.cbegin(), bytes.cend(), p);
}

} // namespace

DeclarationJsonWriter::DeclarationJsonWriter(QTextStream &out, Escaping escaping)
    : m_out(out)
    , m_escaping(escaping)
{
    m_buffer.reserve(FlushAt + 64 * 1024);
}

void DeclarationJsonWriter::putString(QStringView text)
{
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + stringBound(text));
    char *const end = writeString(m_buffer.data() + start, text, forReaders());
    m_buffer.truncate(end - m_buffer.constData());
}

void DeclarationJsonWriter::putField(StockField field)
{
    put("    \"");
    put(stockFieldName(field).toUtf8());
    put("\": ");
    putString(m_fields[static_cast<std::size_t>(field)]);
}

void DeclarationJsonWriter::begin(const FieldTexts &fields)
{
    m_fields = fields;
    m_anyItem = false;
    put("{\n");
    for (StockField field : fieldOrder()) {
        if (stockFieldName(field) > ItemsKey)
            break;
        putField(field);
        put(",\n");
    }
    put("    \"Itens\": [\n");
}

void DeclarationJsonWriter::item(const ItemTexts &cells)
{
    // Each key with its indentation and colon, built once: a million items print 11 million.
    struct Key
    {
        std::size_t column;
        QByteArray text; ///< UTF-8
    };
    static const std::array<Key, StockColumnCount> keys = [] {
        std::array<Key, StockColumnCount> built;
        const auto &order = columnOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            built[i] = { static_cast<std::size_t>(order[i]),
                ((i == 0 ? QString() : QStringLiteral(",\n")) + QStringLiteral("            \"")
                    + stockColumnName(order[i]) + QStringLiteral("\": "))
                    .toUtf8() };
        }
        return built;
    }();

    // Room for the whole item first, then written through a pointer: one size change an item
    // instead of two for every piece.
    qsizetype bound = 32;
    for (const Key &key : keys)
        bound += key.text.size() + stringBound(cells[key.column]);
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + bound);
    char *p = m_buffer.data() + start;
    p = writeBytes(p, m_anyItem ? ",\n        {\n" : "        {\n");
    m_anyItem = true;
    const bool readers = forReaders();
    for (const Key &key : keys) {
        p = writeBytes(p, key.text);
        p = writeString(p, cells[key.column], readers);
    }
    p = writeBytes(p, "\n        }");
    m_buffer.truncate(p - m_buffer.constData());
    flushIfFull();
}

void DeclarationJsonWriter::end()
{
    put(m_anyItem ? "\n    ]" : "    ]");
    for (StockField field : fieldOrder()) {
        if (stockFieldName(field) < ItemsKey)
            continue;
        put(",\n");
        putField(field);
    }
    put("\n}\n");
    flush();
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
    if (m_buffer.size() >= FlushAt)
        flush();
}

void DeclarationJsonWriter::flush()
{
    if (QIODevice *device = m_out.device()) {
        m_out.flush(); // what the stream holds goes first
        // A file's own buffer is passed on too, so that a failure (a full disk, a closed
        // pipe) shows in the stream's status while the caller still looks at it.
        auto *file = qobject_cast<QFileDevice *>(device);
        if (m_out.status() == QTextStream::Ok
            && (device->write(m_buffer) != m_buffer.size() || (file && !file->flush())))
            m_out.setStatus(QTextStream::WriteFailed);
    } else {
        m_out << QString::fromUtf8(m_buffer);
    }
    m_buffer.truncate(0); // keeps the capacity
}
