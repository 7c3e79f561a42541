#include "StockFileParser.h"

#include "RegularFile.h"
#include "StockFileFormat.h"
#include "StockItemBuilder.h"
#include "StockText.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

constexpr Byte VerticalTab = 0x0B;

/// Offset of the first CR or LF in [p, p + n), or -1.
qsizetype findLineEnd(const char *p, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n')
            return i;
    }
    return -1;
}

/// Length of the valid UTF-8 sequence that starts with the non-ASCII byte at p[0] (of n
/// bytes), or 0. The same rules as Qt's decoder: no overlong forms, no surrogates, nothing
/// beyond U+10FFFF, no sequence cut short.
int utf8SequenceLength(const Byte *p, qsizetype n)
{
    const Byte c = p[0];
    const auto continuation = [&](int i, Byte low = 0x80, Byte high = 0xBF) {
        return i < n && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c == 0xE0)
        return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return continuation(1) && continuation(2) ? 3 : 0;
    if (c == 0xED)
        return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    if (c == 0xF0)
        return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    if (c == 0xF4)
        return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    return 0;
}

bool isValidUtf8(QByteArrayView line)
{
    const Byte *p = reinterpret_cast<const Byte *>(line.data());
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        while (i + 16 <= n
            && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))) == 0)
            i += 16;
        if (i >= n)
            break;
#endif
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(p + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

/// Decodes one sequence of valid UTF-8 at p (its first byte non-ASCII) into out; returns the
/// bytes used and advances out.
int decodeUtf8Sequence(const Byte *p, char16_t *&out)
{
    const Byte c = p[0];
    if (c < 0xE0) {
        *out++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
        return 2;
    }
    if (c < 0xF0) {
        *out++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return 3;
    }
    const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12)
        | (char32_t(p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
    *out++ = QChar::highSurrogate(u);
    *out++ = QChar::lowSurrogate(u);
    return 4;
}

/// Splits the rest of a record (after its type and separator) into N fields and decodes them
/// into `scratch`: vertical tabs removed, missing fields empty, fields after the N-th ignored.
/// The views point into `scratch`; returns the length of the decoded text.
template <std::size_t N>
qsizetype decodeFields(
    QByteArrayView rest, bool utf8, QString &scratch, std::array<QStringView, N> &fields)
{
    const qsizetype n = rest.size();
    if (scratch.size() < n + 16)
        scratch.resize(std::max<qsizetype>(n + 16, 2 * scratch.size()));
    char16_t *const begin = reinterpret_cast<char16_t *>(scratch.data());
    char16_t *out = begin;
    const Byte *p = reinterpret_cast<const Byte *>(rest.data());
    std::array<qsizetype, N> ends {}; // where each field ends in the output
    std::size_t found = 0; // fields ended by a separator
    qsizetype i = 0;

#if defined(__SSE2__)
    // Plain ASCII without vertical tabs, 16 bytes at a time: the usual record.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i verticalTab = _mm_set1_epi8(char(VerticalTab));
    while (i + 16 <= n && found < N) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, verticalTab)))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
        unsigned bars = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bar)));
        const qsizetype base = out - begin;
        while (bars && found < N) {
            ends[found++] = base + __builtin_ctz(bars);
            bars &= bars - 1;
        }
        out += 16;
        i += 16;
    }
#endif
    while (i < n && found < N) {
        const Byte c = p[i];
        if (c < 0x80) {
            if (c == '|')
                ends[found++] = out - begin;
            if (c != VerticalTab)
                *out++ = c;
            ++i;
        } else if (utf8) {
            i += decodeUtf8Sequence(p + i, out);
        } else {
            *out++ = windows1252Char(c);
            ++i;
        }
    }

    const qsizetype total = out - begin;
    qsizetype start = 0;
    for (std::size_t f = 0; f < N; ++f) {
        if (f < found) {
            fields[f] = QStringView(begin + start, ends[f] - start);
            start = ends[f] + 1;
        } else if (f == found && n > 0) {
            fields[f] = QStringView(begin + start, std::max<qsizetype>(total - start, 0));
            start = total;
        } else {
            fields[f] = QStringView();
        }
    }
    return total;
}

/// A record's type (the bytes before its first separator) and the rest after that separator.
struct Record
{
    QByteArrayView type;
    QByteArrayView rest;
    bool hasFields = false;
};

Record splitRecord(QByteArrayView line)
{
    const qsizetype bar = line.indexOf('|');
    if (bar < 0)
        return { line, {}, false };
    return { line.first(bar), line.sliced(bar + 1), true };
}

bool isType(QByteArrayView type, char wanted)
{
    return type.size() == 1 && type.front() == wanted;
}

/// The column (from 1) of a field decoded into a line's buffer that starts at `start` with
/// `length` characters, behind `prefix` characters (the record's type and separator); a
/// field the record does not have stands just past its end.
qint64 columnOf(QStringView field, const QChar *start, qsizetype length, qsizetype prefix)
{
    const qsizetype offset = field.data() ? field.data() - start : length;
    return prefix + offset + 1;
}

/// The decoded texts of a record with N fields (copies, for the header and totals), and
/// where each begins on its line.
template <std::size_t N>
std::array<QString, N> recordTexts(const Record &record, bool utf8, std::array<qint64, N> &columns)
{
    std::array<QStringView, N> views;
    QString scratch;
    const qsizetype length = record.hasFields ? decodeFields(record.rest, utf8, scratch, views) : 0;
    const qsizetype prefix = record.type.size() + (record.hasFields ? 1 : 0);
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i) {
        texts[i] = views[i].toString();
        columns[i] = columnOf(views[i], scratch.constData(), length, prefix);
    }
    return texts;
}

/// A line blank when decoded (nothing but white space).
bool isBlank(QByteArrayView line, bool utf8)
{
    QString text;
    if (utf8)
        text = QString::fromUtf8(line);
    else {
        text.resize(line.size());
        for (qsizetype i = 0; i < line.size(); ++i)
            text[i] = QChar(windows1252Char(Byte(line[i])));
    }
    return text.trimmed().isEmpty();
}

/// Everything an opened parser reads, in memory.
Result<StockFileContents> contentsOf(Result<StockFileParser> parser)
{
    if (!parser)
        return parser.failure();
    StockFileContents contents;
    static_cast<StockFileSummary &>(contents) = parser->summary();
    // The item records counted while opening, not the header's claim.
    contents.items.reserve(contents.itemCount);
    StockItemBuilder builder;
    Result<void> read
        = parser.value().readItems([&contents, &builder](const StockItemTexts &texts) {
              contents.items.append(builder.make(texts));
              return true;
          });
    if (!read)
        return read.failure();
    return contents;
}

} // namespace

/// Where the bytes come from (memory, or a regular file read in chunks), split into lines.
class StockFileParser::Source
{
public:
    enum class Next { Line, End, Failed };

    explicit Source(QByteArrayView bytes)
        : m_data(bytes.data())
        , m_end(bytes.size())
        , m_eof(true)
    {
    }

    explicit Source(RegularFile file)
        : m_file(std::make_unique<RegularFile>(std::move(file)))
        , m_buffer(ChunkBytes, Qt::Uninitialized)
        , m_data(m_buffer.constData())
    {
    }

    /// Makes at least `count` bytes available from the current position (fewer at the end of
    /// the file) and returns them.
    std::optional<QByteArrayView> peek(qsizetype count)
    {
        while (m_end - m_pos < count && !m_eof) {
            if (!fill())
                return std::nullopt;
        }
        return QByteArrayView(m_data + m_pos, std::min(count, m_end - m_pos));
    }

    void skip(qsizetype count) { m_pos += count; }

    /// The next line, without its line end.
    Next next(QByteArrayView &line)
    {
        for (;;) {
            const qsizetype found = findLineEnd(m_data + m_scanFrom, m_end - m_scanFrom);
            if (found >= 0) {
                const qsizetype lineEnd = m_scanFrom + found;
                // A CR at the end of what is read: an LF may follow in the next chunk.
                if (m_data[lineEnd] == '\r' && lineEnd + 1 == m_end && !m_eof) {
                    m_scanFrom = lineEnd;
                    if (!fill())
                        return Next::Failed;
                    continue;
                }
                if (lineEnd - m_pos > MaxLineBytes)
                    return tooLong();
                line = QByteArrayView(m_data + m_pos, lineEnd - m_pos);
                qsizetype next = lineEnd + 1;
                if (m_data[lineEnd] == '\r' && next < m_end && m_data[next] == '\n')
                    ++next;
                m_pos = m_scanFrom = next;
                ++m_lineNumber;
                return Next::Line;
            }
            m_scanFrom = m_end;
            if (m_end - m_pos > MaxLineBytes)
                return tooLong();
            if (m_eof) {
                if (m_pos == m_end)
                    return Next::End;
                line = QByteArrayView(m_data + m_pos, m_end - m_pos);
                m_pos = m_scanFrom = m_end;
                ++m_lineNumber;
                return Next::Line;
            }
            if (!fill())
                return Next::Failed;
        }
    }

    /// Back to the first byte.
    void rewind()
    {
        m_lineNumber = 0;
        m_pos = m_scanFrom = 0;
        if (m_file) {
            m_end = 0;
            m_fileOffset = 0;
            m_eof = false;
        }
    }

    const Failure &failure() const { return m_failure; }
    /// The line last handed out by next(), from 1.
    qint64 lineNumber() const { return m_lineNumber; }

private:
    static constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

    Next tooLong()
    {
        m_failure = { notStockFileMessage() + u'\r' + lineTooLongMessage(m_lineNumber + 1),
            m_file ? m_file->path() : QString() };
        return Next::Failed;
    }

    /// Reads the next chunk behind the bytes not yet used.
    bool fill()
    {
        const qsizetype kept = m_end - m_pos;
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(kept));
            m_scanFrom -= m_pos;
            m_pos = 0;
            m_end = kept;
        }
        if (m_buffer.size() - m_end < ChunkBytes / 2) // a long line: room for one more chunk
            m_buffer.resize(m_end + ChunkBytes);
        m_data = m_buffer.constData();
        const qint64 count
            = m_file->read(m_buffer.data() + m_end, m_buffer.size() - m_end, m_fileOffset);
        if (count < 0) {
            m_failure = { openFailedMessage(m_file->errorText()), m_file->path() };
            return false;
        }
        m_end += count;
        m_fileOffset += count;
        m_eof = count == 0;
        return true;
    }

    std::unique_ptr<RegularFile> m_file;
    QByteArray m_buffer;
    const char *m_data = nullptr;
    qsizetype m_pos = 0; ///< start of the next line
    qsizetype m_scanFrom = 0; ///< where the search for its end goes on
    qsizetype m_end = 0; ///< end of the bytes read
    qint64 m_fileOffset = 0;
    qint64 m_lineNumber = 0;
    bool m_eof = false;
    Failure m_failure;
};

bool StockFileSummary::countMatches() const
{
    if (declaredCount.isEmpty() || declaredCount.size() > 18)
        return false;
    qint64 value = 0;
    for (QChar c : declaredCount) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value == itemCount;
}

StockFileParser::StockFileParser(std::unique_ptr<Source> source)
    : m_source(std::move(source))
{
}

StockFileParser::StockFileParser(StockFileParser &&other) noexcept = default;
StockFileParser &StockFileParser::operator=(StockFileParser &&other) noexcept = default;
StockFileParser::~StockFileParser() = default;

Result<StockFileParser> StockFileParser::open(const QString &path)
{
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return Result<StockFileParser>::fail(openFailedMessage(file.failure().message), path);
    return start(std::make_unique<Source>(std::move(file).value()));
}

Result<StockFileParser> StockFileParser::fromBytes(QByteArrayView bytes)
{
    return start(std::make_unique<Source>(bytes));
}

Result<StockFileParser> StockFileParser::start(std::unique_ptr<Source> source)
{
    StockFileParser parser(std::move(source));
    Result<void> scanned = parser.scan();
    if (!scanned)
        return scanned.failure();
    return parser;
}

Result<void> StockFileParser::scan()
{
    using namespace StockFileFormat;
    Source &source = *m_source;

    // Judged from the first bytes alone: junk is refused before the rest is read.
    const std::optional<QByteArrayView> first = source.peek(5);
    if (!first)
        return source.failure();
    const bool marked = first->startsWith(Utf8ByteOrderMark);
    if (!first->sliced(marked ? Utf8ByteOrderMark.size() : 0).startsWith("1|"))
        return Result<void>::fail(notStockFileMessage());
    if (marked)
        source.skip(Utf8ByteOrderMark.size());

    QByteArrayView line;
    if (source.next(line) == Source::Next::Failed)
        return source.failure();
    const QByteArray headerLine = line.toByteArray();

    // The rest once through: the encoding, the counts, the last totals record.
    QByteArray totalsLine;
    qint64 totalsLineNumber = 0;
    bool hasTotals = false;
    qint64 items = 0;
    qint64 skippedIfUtf8 = 0;
    qint64 skippedIfWindows1252 = 0;
    bool utf8 = isValidUtf8(headerLine);
    for (;;) {
        const Source::Next next = source.next(line);
        if (next == Source::Next::Failed)
            return source.failure();
        if (next == Source::Next::End)
            break;
        if (utf8 && !isValidUtf8(line))
            utf8 = false;
        const Record record = splitRecord(line);
        if (isType(record.type, char(ItemType))) {
            ++items;
        } else if (isType(record.type, char(TotalsType))) {
            totalsLine = line.toByteArray();
            totalsLineNumber = source.lineNumber();
            hasTotals = true;
        } else {
            // Which lines are blank depends on the encoding, known only at the end.
            if (utf8 && !isBlank(line, true))
                ++skippedIfUtf8;
            if (!isBlank(line, false))
                ++skippedIfWindows1252;
        }
    }
    m_utf8 = utf8;

    StockFileSummary summary;
    const auto placeOf = [&summary](StockField field) -> StockFilePlace & {
        return summary.fieldPlaces[static_cast<std::size_t>(field)];
    };
    std::array<qint64, HeaderFieldCount> headerColumns {};
    const auto header = recordTexts<HeaderFieldCount>(splitRecord(headerLine), utf8, headerColumns);
    StockDeclaration texts; // header and totals through their field names
    for (std::size_t i = 0; i < HeaderFieldsBeforeCount.size(); ++i) {
        texts[HeaderFieldsBeforeCount[i]] = header[i];
        placeOf(HeaderFieldsBeforeCount[i]) = { 1, headerColumns[i] };
    }
    texts[HeaderFieldAfterCount] = header[HeaderFieldCount - 1];
    placeOf(HeaderFieldAfterCount) = { 1, headerColumns[HeaderFieldCount - 1] };
    summary.header = texts.header;
    summary.declaredCount = header[HeaderFieldsBeforeCount.size()];
    if (hasTotals) {
        std::array<qint64, TotalsFields.size()> totalsColumns {};
        const auto totals
            = recordTexts<TotalsFields.size()>(splitRecord(totalsLine), utf8, totalsColumns);
        for (std::size_t i = 0; i < TotalsFields.size(); ++i) {
            texts[TotalsFields[i]] = totals[i];
            placeOf(TotalsFields[i]) = { totalsLineNumber, totalsColumns[i] };
        }
        summary.totals = texts.totals;
    }
    summary.itemCount = items;
    summary.skippedLines = utf8 ? skippedIfUtf8 : skippedIfWindows1252;
    m_summary = std::move(summary);
    return {};
}

Result<void> StockFileParser::readItems(const ItemSink &sink)
{
    using namespace StockFileFormat;
    Source &source = *m_source;
    source.rewind();
    QByteArrayView line;
    if (source.next(line) == Source::Next::Failed) // the header, read already
        return source.failure();

    QString scratch;
    std::array<QStringView, StockColumnCount> fileFields;
    StockItemTexts &texts = m_itemTexts;
    for (;;) {
        const Source::Next next = source.next(line);
        if (next == Source::Next::Failed)
            return source.failure();
        if (next == Source::Next::End)
            return {};
        // "2|" or a bare "2": the only lines that matter here.
        if (line.isEmpty() || line.front() != char(ItemType) || (line.size() > 1 && line[1] != '|'))
            continue;
        m_itemLength = decodeFields(
            line.size() > 1 ? line.sliced(2) : QByteArrayView(), m_utf8, scratch, fileFields);
        m_itemStart = scratch.constData();
        m_itemPrefix = line.size() > 1 ? 2 : 1;
        m_itemLine = source.lineNumber();
        for (std::size_t i = 0; i < ItemColumns.size(); ++i)
            texts[static_cast<std::size_t>(ItemColumns[i])] = fileFields[i];
        if (!sink(texts))
            return {};
    }
}

StockFilePlace StockFileParser::itemPlace(StockColumn column) const
{
    return { m_itemLine,
        columnOf(m_itemTexts[static_cast<std::size_t>(column)], m_itemStart, m_itemLength,
            m_itemPrefix) };
}

Result<StockFileContents> StockFileParser::parse(QByteArrayView bytes)
{
    return contentsOf(fromBytes(bytes));
}

Result<StockFileContents> StockFileParser::parseFile(const QString &path)
{
    return contentsOf(open(path));
}

QString StockFileParser::notStockFileMessage()
{
    return QStringLiteral("Não é um arquivo CAT44");
}

QString StockFileParser::openFailedMessage(const QString &reason)
{
    return QStringLiteral("Falha na abertura do arquivo!\r") + reason;
}

QString StockFileParser::lineTooLongMessage(qint64 lineNumber)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("A linha ") + brazil.toString(lineNumber) + QStringLiteral(" passa de ")
        + brazil.toString(qint64(MaxLineBytes)) + QStringLiteral(" bytes.");
}
