#include "DeclarationJsonLoader.h"

#include "ChunkedFileStream.h"
#include "TextJsonReader.h"
#include "WindowInputCheck.h"

#include "GridBulkFill.h"
#include "StockGridColumns.h"

#include "OrvGrade1Model.h"
#include "OrvTextModel.h"
#include "RegularFile.h"
#include "StockColumn.h"
#include "StockField.h"
#include "VariantText.h"
#include "VisibleText.h"

#include <QFileInfo>

#include <rapidjson/encodings.h>
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString ItemsKey = QStringLiteral("Itens");

/// Deeper than any declaration; a document nested further is refused before the reader's
/// own recursion could exhaust the stack.
constexpr int MaxDepth = 1024;

QString quoted(QStringView key)
{
    return VisibleText::quoted(key);
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

QString failedReadMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Falha na leitura de ") + path + QStringLiteral(": ") + reason;
}

/// The reader's complaint in words.
QString syntaxReason(rapidjson::ParseErrorCode code)
{
    switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
        return QStringLiteral("o documento está vazio");
    case rapidjson::kParseErrorDocumentRootNotSingular:
        return QStringLiteral("há conteúdo depois do fim do documento");
    case rapidjson::kParseErrorValueInvalid:
        return QStringLiteral("valor inválido");
    case rapidjson::kParseErrorObjectMissName:
        return QStringLiteral("falta o nome de uma chave");
    case rapidjson::kParseErrorObjectMissColon:
        return QStringLiteral("falta \":\" depois de uma chave");
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        return QStringLiteral("falta \",\" ou \"}\" depois de um valor");
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        return QStringLiteral("falta \",\" ou \"]\" depois de um elemento");
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        return QStringLiteral("dígito hexadecimal inválido depois de \\u");
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return QStringLiteral("par de substitutos (surrogates) inválido");
    case rapidjson::kParseErrorStringEscapeInvalid:
        return QStringLiteral("sequência de escape inválida");
    case rapidjson::kParseErrorStringMissQuotationMark:
        return QStringLiteral("texto sem as aspas de fechamento");
    case rapidjson::kParseErrorStringInvalidEncoding:
        return QStringLiteral("texto que não é UTF-8 válido");
    case rapidjson::kParseErrorNumberTooBig:
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent:
        return QStringLiteral("número malformado");
    case rapidjson::kParseErrorTermination:
        return QStringLiteral("aninhamento profundo demais");
    case rapidjson::kParseErrorNone:
    case rapidjson::kParseErrorUnspecificSyntaxError:
        break;
    }
    return QStringLiteral("erro de sintaxe");
}

/// UTF-8 that the reader has validated, as UTF-16 in `buffer`, which grows only for a text
/// longer than any before (no call per text for its size). The view is valid until the next
/// decoding.
QStringView decodeUtf8(const char *text, qsizetype length, std::u16string &buffer)
{
    if (qsizetype(buffer.size()) < length) // UTF-16 never takes more units than UTF-8 bytes
        buffer.resize(std::size_t(length) * 2);
    char16_t *out = buffer.data();
    char16_t *const begin = out;
    const auto *in = reinterpret_cast<const unsigned char *>(text);
    const auto *const end = in + length;
    while (in != end) {
#if defined(__SSE2__)
        // Plain ASCII 16 bytes at a time: most of a declaration's texts.
        const __m128i zero = _mm_setzero_si128();
        while (end - in >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (_mm_movemask_epi8(v) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
            in += 16;
            out += 16;
        }
        // Then eight: the short texts of numbers and codes.
        if (end - in >= 8) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in));
            if ((_mm_movemask_epi8(v) & 0xFF) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
                in += 8;
                out += 8;
                continue;
            }
        }
        if (in == end)
            break;
#endif
        const char32_t c = *in;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++in;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
            in += 3;
        } else {
            const char32_t u = ((c & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6)
                | (in[3] & 0x3F);
            *out++ = QChar::highSurrogate(u);
            *out++ = QChar::lowSurrogate(u);
            in += 4;
        }
    }
    return QStringView(begin, out - begin);
}

/// Equality of two short byte strings (keys), without a library call per comparison.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

/// A column of the grid as the items fill it.
struct ItemColumn
{
    StockColumn column;
    QString name;
    QByteArray utf8; ///< the name as a file spells it
    int index = -1; ///< in the grid; -1 when the grid has no such column
};

/// The reader's events, judged against the declaration's shape and put into the window.
class DeclarationHandler
{
public:
    DeclarationHandler(Cat44WindowModel &window)
        : m_window(window)
        , m_grade(window.Grade())
        , m_check(window)
    {
        const StockGridColumns index(m_grade);
        for (StockColumn c : StockColumns) {
            const QString name = stockColumnName(c);
            m_columns[std::size_t(c)] = { c, name, name.toUtf8(), index[c] };
        }
        for (StockField f : StockFields)
            m_fieldNames[std::size_t(f)] = stockFieldName(f);
    }

    // ---- the reader's events ----
    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int) { return scalar(); }
    bool Uint(unsigned) { return scalar(); }
    bool Int64(int64_t) { return scalar(); }
    bool Uint64(uint64_t) { return scalar(); }
    bool Double(double) { return scalar(); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return scalar(); }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        if (m_skipped > 0)
            return true;
        const QStringView view = decodeUtf8(text, qsizetype(length), m_decoded);
        switch (m_place) {
        case Place::Outside:
            return notAnObject();
        case Place::Declaration:
            if (m_key == KeyKind::Field)
                m_fields[std::size_t(m_field)] = view.toString();
            else if (m_key == KeyKind::Items)
                itemsNotAList();
            return true;
        case Place::Items:
            itemNotAnObject();
            return true;
        case Place::Item:
            if (m_key == KeyKind::Column)
                cell(view);
            return true;
        }
        return true;
    }
    bool StartObject()
    {
        if (!enter())
            return false;
        if (m_skipped > 0)
            return true;
        switch (m_place) {
        case Place::Outside:
            m_place = Place::Declaration;
            return true;
        case Place::Declaration:
            return skipValue();
        case Place::Items:
            startItem();
            return true;
        case Place::Item:
            return skipValue();
        }
        return true;
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (m_skipped > 0)
            return true;
        if (m_place == Place::Item && knownItemKey(QByteArrayView(text, qsizetype(length))))
            return true;
        const QStringView key = decodeUtf8(text, qsizetype(length), m_decoded);
        if (m_place == Place::Declaration)
            declarationKey(key);
        else if (m_place == Place::Item)
            itemKey(key);
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        if (m_skipped > 0) {
            --m_skipped;
            return true;
        }
        if (m_place == Place::Item) {
            endItem();
            m_place = Place::Items;
        } else if (m_place == Place::Declaration) {
            m_place = Place::Outside;
        }
        return true;
    }
    bool StartArray()
    {
        if (!enter())
            return false;
        if (m_skipped > 0)
            return true;
        if (m_place == Place::Declaration && m_key == KeyKind::Items) {
            startItems();
            return true;
        }
        if (m_place == Place::Outside)
            notAnObject();
        return skipValue();
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        if (m_skipped > 0) {
            --m_skipped;
            return true;
        }
        if (m_place == Place::Items)
            m_place = Place::Declaration;
        return true;
    }

    // ---- after the reading ----
    bool tooDeep() const { return m_tooDeep; }
    const std::optional<Failure> &shapeFailure() const { return m_shapeFailure; }
    const std::optional<Failure> &itemFailure() const { return m_itemFailure; }

    /// The fields given: checked, then put into the window. Fails on the first field (in the
    /// order of their names) that the window would not take.
    Result<void> applyFields()
    {
        std::array<StockField, StockFieldCount> order = StockFields;
        std::sort(order.begin(), order.end(), [this](StockField a, StockField b) {
            return m_fieldNames[std::size_t(a)] < m_fieldNames[std::size_t(b)];
        });
        for (StockField field : order) {
            const std::optional<QString> &text = m_fields[std::size_t(field)];
            if (!text)
                continue;
            if (const QString refused = m_check.checkField(field, *text); !refused.isEmpty())
                return Result<void>::fail(refused, m_fieldNames[std::size_t(field)]);
        }
        for (StockField field : StockFields) {
            if (const std::optional<QString> &text = m_fields[std::size_t(field)])
                m_window.field(field).setText(*text);
        }
        return {};
    }

    /// The grid's rows cut to the items read, when "Itens" was given.
    void finishRows()
    {
        if (!m_fill) {
            if (m_itemsGiven) // items of a declaration refused before they started
                m_grade.setRows(m_itemCount + 1);
            return;
        }
        m_fill->setDataRows(m_itemCount);
        m_fill->commit();
        m_fill.reset();
    }

    DeclarationJsonLoader::Given given()
    {
        DeclarationJsonLoader::Given out;
        out.icmsDevido = fieldGiven(StockField::ICMSDevido);
        out.icmsRecolher = fieldGiven(StockField::ICMSRecolher);
        out.itemRows = m_itemsGiven ? m_itemCount : 0;
        out.rowsToValue = std::move(m_rowsToValue);
        return out;
    }

private:
    enum class Place { Outside, Declaration, Items, Item };
    enum class KeyKind { None, Field, Items, Column };

    bool applying() const { return !m_shapeFailure && !m_itemFailure; }

    bool fieldGiven(StockField field) const
    {
        const std::optional<QString> &text = m_fields[std::size_t(field)];
        return text && !isBlank(*text);
    }

    bool enter()
    {
        if (++m_depth > MaxDepth) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    /// A number, true, false or null: never a text a clerk types.
    bool scalar()
    {
        if (m_skipped > 0)
            return true;
        switch (m_place) {
        case Place::Outside:
            return notAnObject();
        case Place::Declaration:
            if (m_key == KeyKind::Field)
                shapeFailure(QStringLiteral("O valor de ") + quoted(m_keyText)
                        + QStringLiteral(" deve ser um texto."),
                    m_keyText);
            else if (m_key == KeyKind::Items)
                itemsNotAList();
            return true;
        case Place::Items:
            itemNotAnObject();
            return true;
        case Place::Item:
            if (m_key == KeyKind::Column)
                notATextInItem();
            return true;
        }
        return true;
    }

    /// The object or list just entered is passed over to its end.
    bool skipValue()
    {
        if (m_place == Place::Declaration && m_key == KeyKind::Field)
            shapeFailure(QStringLiteral("O valor de ") + quoted(m_keyText)
                    + QStringLiteral(" deve ser um texto."),
                m_keyText);
        else if (m_place == Place::Declaration && m_key == KeyKind::Items)
            itemsNotAList();
        else if (m_place == Place::Items)
            itemNotAnObject();
        else if (m_place == Place::Item && m_key == KeyKind::Column)
            notATextInItem();
        m_skipped = 1;
        return true;
    }

    bool notAnObject()
    {
        shapeFailure(QStringLiteral("JSON inválido: a declaração deve ser um objeto."), QString());
        return true;
    }

    void itemsNotAList()
    {
        shapeFailure(QStringLiteral("O valor de \"Itens\" deve ser uma lista de itens."), ItemsKey);
    }

    void itemNotAnObject()
    {
        ++m_itemCount;
        shapeFailure(QStringLiteral("O item ") + QString::number(m_itemCount)
                + QStringLiteral(" deve ser um objeto."),
            itemSource());
    }

    void notATextInItem()
    {
        shapeFailure(QStringLiteral("O valor de ") + quoted(m_columns[m_column].name)
                + QStringLiteral(" no item ") + QString::number(m_itemCount)
                + QStringLiteral(" deve ser um texto."),
            itemSource());
    }

    QString itemSource() const { return QStringLiteral("item ") + QString::number(m_itemCount); }

    void shapeFailure(const QString &message, const QString &source)
    {
        if (!m_shapeFailure)
            m_shapeFailure = Failure { message, source };
    }

    void declarationKey(QStringView key)
    {
        m_keyText = key.toString();
        if (key == ItemsKey) {
            m_key = KeyKind::Items;
            return;
        }
        for (StockField f : StockFields) {
            if (key == m_fieldNames[std::size_t(f)]) {
                m_key = KeyKind::Field;
                m_field = f;
                return;
            }
        }
        m_key = KeyKind::None;
        shapeFailure(QStringLiteral("Chave desconhecida: ") + quoted(key), m_keyText);
    }

    /// An item key that names a column, matched on its bytes as read (without decoding
    /// them): a million items name eleven million keys. False for any other key.
    bool knownItemKey(QByteArrayView key)
    {
        std::size_t at = m_nextColumnGuess;
        for (std::size_t tried = 0; tried < m_columns.size(); ++tried) {
            if (sameBytes(key, m_columns[at].utf8)) {
                m_key = KeyKind::Column;
                m_column = at;
                m_nextColumnGuess = (at + 1) % m_columns.size();
                return true;
            }
            at = (at + 1) % m_columns.size();
        }
        return false;
    }

    void itemKey(QStringView key)
    {
        // Items name their keys in one order as a rule: the column after the last one found
        // is tried first.
        std::size_t at = m_nextColumnGuess;
        for (std::size_t tried = 0; tried < m_columns.size(); ++tried) {
            if (key == m_columns[at].name) {
                m_key = KeyKind::Column;
                m_column = at;
                m_nextColumnGuess = (at + 1) % m_columns.size();
                return;
            }
            at = (at + 1) % m_columns.size();
        }
        m_key = KeyKind::None;
        m_keyText = key.toString();
        shapeFailure(QStringLiteral("Chave desconhecida no item ") + QString::number(m_itemCount)
                + QStringLiteral(": ") + quoted(key),
            itemSource());
    }

    void startItems()
    {
        m_place = Place::Items;
        m_itemsGiven = true;
        m_itemCount = 0;
        m_rowsToValue.clear();
        // "Itens" given again takes the place of the first list, refused values and all.
        m_itemFailure.reset();
        m_refusedCells.clear();
        if (!applying())
            return;
        // The window is left part filled on a failure: nothing is kept to put back.
        if (!m_fill)
            m_fill.emplace(m_window, GridBulkFill::Keep::Nothing);
        m_fill->setDataRows(0);
        // The defaults of the cells that an item leaves out, as InitRow puts them.
        m_defaults.clear();
        for (int c = 0; c < m_grade.Cols(); ++c)
            m_defaults.push_back(m_grade.InitialText(c));
        m_givenColumns.assign(m_defaults.size(), false);
    }

    void startItem()
    {
        ++m_itemCount;
        m_place = Place::Item;
        m_key = KeyKind::None;
        std::fill(m_givenColumns.begin(), m_givenColumns.end(), false);
        m_refusedCells.clear();
        m_totalGiven = false;
        m_impostoGiven = false;
        if (!applying() || !m_fill)
            return;
        m_fill->makeRoom(m_itemCount); // grown in steps, cut to size at the end
    }

    void cell(QStringView text)
    {
        if (!applying())
            return;
        const ItemColumn &column = m_columns[m_column];
        // Of a key given twice the last value counts, as for the document reader: a value
        // refused before is forgotten, and one refused now counts only if none follows.
        std::erase_if(m_refusedCells, [this](const auto &r) { return r.first == m_column; });
        if (const QString refused = m_check.checkCell(m_itemCount, column.column, text);
            !refused.isEmpty()) {
            m_refusedCells.emplace_back(m_column, Failure { refused, itemSource() });
            return;
        }
        // The text shown is formatted into a reused buffer and copied by the grid.
        const bool accepted = column.index >= 0
            ? m_grade.setTextMatrix(m_itemCount, column.index, text, m_shown)
            : m_grade.setTextMatrix(m_itemCount, column.name, text.toString());
        if (!accepted) {
            m_itemFailure = Failure { QStringLiteral("O valor de ") + quoted(column.name)
                    + QStringLiteral(" no item ") + QString::number(m_itemCount)
                    + QStringLiteral(" não foi aceito."),
                itemSource() };
            return;
        }
        if (column.index >= 0 && std::size_t(column.index) < m_givenColumns.size())
            m_givenColumns[std::size_t(column.index)] = true;
        if (column.column == StockColumn::Total) {
            m_totalGiven = !isBlank(text);
            if (m_totalGiven) { // kept in a reused buffer: the tax is computed from it
                m_totalText.resize(text.size());
                std::copy(text.begin(), text.end(), m_totalText.begin());
            }
        } else if (column.column == StockColumn::Imposto) {
            m_impostoGiven = !isBlank(text);
        }
    }

    void endItem()
    {
        if (!m_refusedCells.empty() && applying()) {
            m_itemFailure = m_refusedCells.front().second;
            m_refusedCells.clear();
        }
        if (!applying())
            return;
        FlexGrid &grid = m_grade.grid();
        for (int c = 0; c < int(m_defaults.size()); ++c) {
            if (!m_givenColumns[std::size_t(c)])
                grid.setTextMatrix(m_itemCount, c, m_defaults[std::size_t(c)]);
        }
        if (m_totalGiven && m_impostoGiven)
            return;
        Cat44WindowModel::GivenRowValues values;
        if (m_totalGiven)
            values.total = m_totalText;
        values.imposto = m_impostoGiven;
        m_rowsToValue.emplace_back(m_itemCount, std::move(values));
    }

    Cat44WindowModel &m_window;
    OrvGrade1Model &m_grade;
    const WindowInputCheck m_check;
    std::array<ItemColumn, StockColumnCount> m_columns;
    std::array<QString, StockFieldCount> m_fieldNames;
    std::array<std::optional<QString>, StockFieldCount> m_fields;
    std::vector<QString> m_defaults;

    std::u16string m_decoded; ///< the text or key being read, in UTF-16
    QString m_shown; ///< the cell's text as the grid shows it
    Place m_place = Place::Outside;
    int m_depth = 0;
    int m_skipped = 0; ///< depth within a value passed over
    bool m_tooDeep = false;
    KeyKind m_key = KeyKind::None;
    QString m_keyText;
    StockField m_field = StockField::CNPJ;
    std::size_t m_column = 0;
    std::size_t m_nextColumnGuess = 0;

    bool m_itemsGiven = false;
    int m_itemCount = 0;
    std::vector<bool> m_givenColumns; ///< by grid column, for the item being read
    bool m_totalGiven = false;
    bool m_impostoGiven = false;
    QString m_totalText;
    std::vector<std::pair<int, Cat44WindowModel::GivenRowValues>> m_rowsToValue;
    std::optional<GridBulkFill> m_fill; ///< from the first "Itens" on

    std::optional<Failure> m_shapeFailure;
    std::optional<Failure> m_itemFailure;
    /// The item's refused values so far (by column), in the order they came: the first
    /// becomes the item's failure when the item ends.
    std::vector<std::pair<std::size_t, Failure>> m_refusedCells;
};

/// What a document read whole gives: its shape, its fields and its items judged, in that
/// order.
Result<DeclarationJsonLoader::Given> outcome(DeclarationHandler &handler)
{
    using R = Result<DeclarationJsonLoader::Given>;
    if (const std::optional<Failure> &shape = handler.shapeFailure())
        return R::fail(shape->message, shape->source);
    if (Result<void> fields = handler.applyFields(); !fields)
        return fields.failure();
    if (const std::optional<Failure> &item = handler.itemFailure())
        return R::fail(item->message, item->source);
    return handler.given();
}

} // namespace

Result<DeclarationJsonLoader::Given> DeclarationJsonLoader::load(
    const QString &path, qint64 ceiling, Cat44WindowModel &window)
{
    using R = Result<Given>;
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return R::fail(failedReadMessage(path, file.message()), path);
    if (QFileInfo(path).size() > ceiling)
        return R::fail(
            failedReadMessage(path, ChunkedFileStream::tooLargeReason(path, ceiling)), path);

    // Most declarations are read by the fast reader alone. When it gives up, what it put in
    // the window is undone by the next reading: the grid's rows are cut back as soon as
    // "Itens" starts, and the fields are put in only after a reading.
    {
        ChunkedFileStream stream(file.value(), ceiling);
        DeclarationHandler handler(window);
        const bool read = TextJsonReader<DeclarationHandler>::read(stream, handler);
        handler.finishRows();
        if (read)
            return outcome(handler);
    }
    ChunkedFileStream stream(file.value(), ceiling);
    DeclarationHandler handler(window);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>> reader;
    constexpr unsigned Flags
        = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult parsed = reader.Parse<Flags>(stream, handler);
    handler.finishRows();

    if (stream.failed())
        return R::fail(failedReadMessage(path, stream.failure()), path);
    if (parsed.IsError()) {
        const rapidjson::ParseErrorCode code
            = handler.tooDeep() ? rapidjson::kParseErrorTermination : parsed.Code();
        return R::fail(QStringLiteral("JSON inválido: ") + syntaxReason(code)
            + QStringLiteral(" (posição ") + QString::number(parsed.Offset()) + u')');
    }
    if (!stream.ended()) {
        // A NUL byte after the document ended the reading early: what follows was not read.
        return R::fail(QStringLiteral("JSON inválido: caractere nulo (posição ")
            + QString::number(stream.Tell()) + u')');
    }
    return outcome(handler);
}
