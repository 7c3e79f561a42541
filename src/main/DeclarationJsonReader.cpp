/*
 * Streams a declaration JSON from a device into the window model through RapidJSON's SAX reader.
 * DeviceStream feeds the bytes, DeclarationJsonHandler uses a Where state to track where each
 * event stands, and read() runs the parse and turns its outcome into a message. Field texts go
 * straight into the window's fields once WindowInputCheck accepts them. Item texts are gathered
 * per item and written into a grid row when the item's object ends. While items arrive the grid
 * grows in steps with drawing switched off, and it is cut back to the item count when the list
 * closes.
 */
#include "DeclarationJsonReader.h"

#include "Cat44WindowModel.h"

#include "OrvGrade1Model.h"
#include "OrvTextModel.h"

#include <QIODevice>

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The key whose value is the item list; every other top-level key must name a field.
const QString ItemsKey = QStringLiteral("Itens");

QString quotedKey(const QString &key)
{
    // Used only in messages, so that a key abc shows as "abc".
    return u'"' + key + u'"';
}

/// RapidJSON's input stream over a QIODevice, read through a small buffer; a UTF-8 byte
/// order mark at the start is passed over, as QJsonDocument does.
class DeviceStream
{
public:
    using Ch = char;

    explicit DeviceStream(QIODevice &device)
        : m_device(device)
    {
        // The first buffer is read at once so that Peek has a byte before the reader asks for one.
        // The mark is looked for only there, and only when at least three bytes came.
        refill();
        if (m_end - m_next >= 3 && std::equal(m_next, m_next + 3, "\xEF\xBB\xBF"))
            m_next += 3;
    }

    // A '\0' past the end is what RapidJSON takes as the end of input.
    Ch Peek() const { return m_next < m_end ? *m_next : '\0'; }
    Ch Take()
    {
        if (m_next >= m_end)
            return '\0';
        const Ch c = *m_next++;
        // The buffer is refilled as soon as its last byte is taken, so Peek never meets an empty
        // buffer while the device still has bytes.
        if (m_next == m_end)
            refill();
        return c;
    }
    // Bytes taken so far, the mark included. For example, after a full first buffer of 65536 bytes
    // and 10 more, m_consumed is 65536 and the result is 65546; this is the position given in
    // syntax messages.
    std::size_t Tell() const { return std::size_t(m_consumed + (m_next - m_buffer)); }
    bool failed() const { return m_failed; }

    // Writing is for in-place parsing, which is not used.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) { }
    void Flush() { }
    std::size_t PutEnd(Ch *) { return 0; }

private:
    void refill()
    {
        // Added before the read, because every byte of the old buffer has now been taken.
        m_consumed += m_end - m_buffer;
        const qint64 n = m_device.read(m_buffer, sizeof m_buffer);
        // A failed read is kept for read() to report, and otherwise counts as no bytes, which ends
        // the input.
        if (n < 0)
            m_failed = true;
        m_next = m_buffer;
        m_end = m_buffer + std::max<qint64>(n, 0);
    }

    QIODevice &m_device;
    char m_buffer[64 * 1024];
    const char *m_next = m_buffer;
    const char *m_end = m_buffer;
    qint64 m_consumed = 0;
    bool m_failed = false;
};

// Puts RapidJSON's error code into words for the message; codes not listed share the general
// phrase.
QString syntaxError(rapidjson::ParseErrorCode code)
{
    using namespace rapidjson;
    switch (code) {
    case kParseErrorDocumentEmpty:
        return QStringLiteral("o texto está vazio");
    case kParseErrorDocumentRootNotSingular:
        return QStringLiteral("há texto depois do fim da declaração");
    case kParseErrorValueInvalid:
        return QStringLiteral("valor inválido");
    case kParseErrorObjectMissName:
        return QStringLiteral("falta o nome de uma chave");
    case kParseErrorObjectMissColon:
        return QStringLiteral("falta \":\" depois de uma chave");
    case kParseErrorObjectMissCommaOrCurlyBracket:
        return QStringLiteral("falta \",\" ou \"}\" num objeto");
    case kParseErrorArrayMissCommaOrSquareBracket:
        return QStringLiteral("falta \",\" ou \"]\" numa lista");
    case kParseErrorStringUnicodeEscapeInvalidHex:
    case kParseErrorStringUnicodeSurrogateInvalid:
    case kParseErrorStringEscapeInvalid:
        return QStringLiteral("sequência de escape inválida num texto");
    case kParseErrorStringMissQuotationMark:
        return QStringLiteral("um texto não termina com aspas");
    case kParseErrorStringInvalidEncoding:
        return QStringLiteral("bytes que não são UTF-8");
    case kParseErrorNumberTooBig:
    case kParseErrorNumberMissFraction:
    case kParseErrorNumberMissExponent:
        return QStringLiteral("número inválido");
    default:
        return QStringLiteral("erro de sintaxe");
    }
}

} // namespace

/// The SAX handler: where the reader stands in the declaration, and what each event means
/// there. A false return stops the reading; the message says why.
class DeclarationJsonHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DeclarationJsonHandler>
{
public:
    // The grid is held by reference, so the events change the window's own rows.
    explicit DeclarationJsonHandler(DeclarationJsonReader &reader)
        : m_reader(reader)
        , m_grade(reader.m_window.Grade())
    {
    }

    // Set by fail(); it stays empty while the reading goes on.
    QString message;

    bool StartObject()
    {
        // At the start, the object is the declaration itself. Inside the item list, each object is
        // a new item, numbered from 1.
        switch (m_where) {
        case Where::Start:
            m_where = Where::Top;
            return true;
        case Where::Items:
            ++m_items;
            // Clears the previous item's texts, so that a key absent here is not taken from it.
            m_texts.fill(std::nullopt);
            m_where = Where::Item;
            return true;
        default:
            return Default();
        }
    }

    // RapidJSON calls this only inside an object, and only the declaration and its items are let
    // in, so the place is Top or Item.
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        const QString key = QString::fromUtf8(text, qsizetype(length));
        if (m_where == Where::Top) {
            m_key = key;
            if (key == ItemsKey) {
                m_where = Where::ItemsValue;
                return true;
            }
            m_field = stockFieldFromName(key);
            if (!m_field)
                return fail(QStringLiteral("Chave desconhecida: ") + quotedKey(key));
            m_where = Where::FieldValue;
            return true;
        }
        // Where::Item: the only other place a key can stand.
        m_key = key;
        m_column = stockColumnFromName(key);
        if (!m_column) {
            return fail(QStringLiteral("Chave desconhecida no item ") + QString::number(m_items)
                + QStringLiteral(": ") + quotedKey(key));
        }
        m_where = Where::CellValue;
        return true;
    }

    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        const QString value = QString::fromUtf8(text, qsizetype(length));
        if (m_where == Where::FieldValue) {
            // The field is set at once, so a later fault leaves the earlier fields already
            // changed.
            if (QString refused = m_reader.m_check.checkField(*m_field, value); !refused.isEmpty())
                return fail(refused);
            m_reader.m_window.field(*m_field).setText(value);
            m_where = Where::Top;
            return true;
        }
        if (m_where == Where::CellValue) {
            if (QString refused = m_reader.m_check.checkCell(m_items, *m_column, value);
                !refused.isEmpty())
                return fail(refused);
            // Held until the item ends, since putItem fills the row in one go; a repeated key
            // keeps its last text.
            m_texts[static_cast<std::size_t>(*m_column)] = value;
            m_where = Where::Item;
            return true;
        }
        return Default();
    }

    bool StartArray()
    {
        if (m_where != Where::ItemsValue)
            return Default();
        // "Itens" replaces the initial rows: none until the first item.
        m_grade.setRedraw(false);
        // Row 0 stays and is counted, so one row means no data rows and item n goes to row n.
        // Drawing is off while the rows change, and read() switches it back on after a fault.
        m_grade.setRows(1);
        m_items = 0;
        m_where = Where::Items;
        return true;
    }

    bool EndArray(rapidjson::SizeType)
    {
        // Only a list of items gets here: every other list was refused at its start.
        m_grade.setRows(int(m_items) + 1);
        m_grade.setRedraw(true);
        m_where = Where::Top;
        return true;
    }

    bool EndObject(rapidjson::SizeType)
    {
        // The item is written to its row before the next event is taken.
        if (m_where == Where::Item) {
            m_where = Where::Items;
            return putItem();
        }
        // Only the declaration's own object ends here, since every other object was refused at its
        // start.
        m_where = Where::Done; // the declaration itself
        return true;
    }

    /// Every other event: a value of the wrong kind where it stands.
    bool Default()
    {
        // RapidJSON's base handler sends nulls, booleans and numbers here. The handler's own
        // events also come here for a value in the wrong place, and the message names that place.
        switch (m_where) {
        case Where::Start:
            return fail(DeclarationJsonReader::notAnObjectMessage());
        case Where::FieldValue:
            return fail(QStringLiteral("O valor de ") + quotedKey(m_key)
                + QStringLiteral(" deve ser um texto."));
        case Where::ItemsValue:
            return fail(QStringLiteral("O valor de \"Itens\" deve ser uma lista de itens."));
        case Where::Items:
            // m_items counts only the items already begun, so the value that is not an object is
            // number m_items + 1.
            return fail(QStringLiteral("O item ") + QString::number(m_items + 1)
                + QStringLiteral(" deve ser um objeto."));
        case Where::CellValue:
            return fail(QStringLiteral("O valor de ") + quotedKey(m_key)
                + QStringLiteral(" no item ") + QString::number(m_items)
                + QStringLiteral(" deve ser um texto."));
        default:
            return fail(QStringLiteral("JSON inválido: valor fora de lugar."));
        }
    }

private:
    enum class Where { Start, Top, FieldValue, ItemsValue, Items, Item, CellValue, Done };

    bool fail(const QString &text)
    {
        message = text;
        return false;
    }

    bool putItem()
    {
        // Keeps row + 1 and the later m_items + 1 within int.
        if (m_items > std::numeric_limits<int>::max() - 2)
            return fail(QStringLiteral("Itens demais para a grade."));
        const int row = int(m_items);
        if (row >= m_grade.Rows()) {
            // Room for many rows at once; the surplus goes when the list ends.
            const int room = int(std::min<qint64>(
                qint64(m_grade.Rows()) * 2 + 16, std::numeric_limits<int>::max() - 1));
            // For example, with 1 row, item 1 grows the grid to 1 × 2 + 16 = 18 rows, and item 18
            // grows it to 52. Doubling keeps the number of resizes low over a long list.
            m_grade.setRows(std::max(room, row + 1));
        }
        // When every column is given, each cell is written below, so the row need not be set to
        // its defaults first.
        const bool complete = std::all_of(
            m_texts.cbegin(), m_texts.cend(), [](const auto &text) { return text.has_value(); });
        if (!complete)
            m_grade.InitRow(row); // an absent key keeps the cell's default
        for (std::size_t c = 0; c < m_texts.size(); ++c) {
            if (m_texts[c])
                m_grade.setTextMatrix(row, m_reader.m_columnIndex[c], *m_texts[c]);
        }
        return true;
    }

    DeclarationJsonReader &m_reader;
    OrvGrade1Model &m_grade;
    // Each event checks this and moves it on.
    Where m_where = Where::Start;
    QString m_key;
    std::optional<StockField> m_field;
    std::optional<StockColumn> m_column;
    // During an item this is both the item's number and its row.
    qint64 m_items = 0;
    // One slot per column, empty until the item gives that key.
    std::array<std::optional<QString>, StockColumnCount> m_texts;
};

DeclarationJsonReader::DeclarationJsonReader(Cat44WindowModel &window)
    : m_window(window)
    , m_check(window)
{
    // Grid columns are looked up by name once, so each cell write only indexes this table.
    for (StockColumn c : StockColumns)
        m_columnIndex[static_cast<std::size_t>(c)] = window.Grade().BuscaColuna(stockColumnName(c));
}

QString DeclarationJsonReader::read(QIODevice &device)
{
    DeviceStream stream(device);
    DeclarationJsonHandler handler(*this);
    rapidjson::Reader reader;
    // Iterative parsing keeps deep nesting off the call stack; encoding validation makes bytes
    // that are not UTF-8 an error.
    constexpr unsigned Flags
        = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<Flags>(stream, handler);
    // The handler's message comes first: when the handler stops the reading, RapidJSON only
    // reports that it was stopped.
    if (!handler.message.isEmpty()) {
        // Drawing may still be off after an item list that did not finish.
        m_window.Grade().setRedraw(true);
        return handler.message;
    }
    // A failed device read looks like an early end to the parser, so the device's own error is
    // reported instead of a syntax error.
    if (stream.failed())
        return QStringLiteral("Falha na leitura: ") + device.errorString();
    if (result.IsError()) {
        m_window.Grade().setRedraw(true);
        return QStringLiteral("JSON inválido: ") + syntaxError(result.Code())
            + QStringLiteral(" (posição ") + QString::number(result.Offset()) + u')';
    }
    return {};
}

// Also the handler's message when the first value is not an object.
QString DeclarationJsonReader::notAnObjectMessage()
{
    return QStringLiteral("JSON inválido: a declaração deve ser um objeto.");
}
