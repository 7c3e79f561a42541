#include "CellTextStore.h"

#include <QLatin1StringView>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A reference: bit 63 set for UTF-16; bits 40-61 the length in characters; bits 0-39 the
// offset of the first byte in the column's arena. A length that does not fit the field is
// written in front of the text as 8 bytes, with the field at its maximum.
//
// A short Latin-1 text is kept in the reference itself (bit 62 set, bit 63 clear), so that
// most cells of a declaration (units, rates, prices, quantities, codes) cost no arena bytes:
// its form in bits 60-61, its length in bits 56-59 and its characters in bits 0-55, as
//   bytes    up to 7 Latin-1 characters, one per byte (read where the reference lies);
//   ascii    up to 8 ASCII characters, 7 bits each;
//   number   up to 14 characters of a number or a date (digits , . - / space), 4 bits each.
constexpr std::uint64_t WideBit = std::uint64_t(1) << 63;
constexpr std::uint64_t InlineBit = std::uint64_t(1) << 62;
constexpr int LengthShift = 40;
constexpr std::uint64_t LengthField = (std::uint64_t(1) << 22) - 1;
constexpr std::uint64_t OffsetMask = (std::uint64_t(1) << LengthShift) - 1;
constexpr qsizetype LongLengthBytes = 8;
constexpr int InlineFormShift = 60;
constexpr int InlineLengthShift = 56;
constexpr std::uint64_t PayloadMask = (std::uint64_t(1) << InlineLengthShift) - 1;
enum class InlineForm : std::uint64_t { Bytes = 0, Ascii = 1, Number = 2 };
constexpr qsizetype InlineBytes = 7;
constexpr qsizetype InlineAscii = 8;
constexpr qsizetype InlineNumber = 14;
/// The characters of the number form, by their 4-bit code.
constexpr char NumberChars[] = "0123456789,.-/ ";
// The bytes form lays the characters in the reference's first bytes in memory.
static_assert(std::endian::native == std::endian::little);
// A column smaller than this is never compacted: its garbage is not worth the walk.
constexpr qsizetype CompactFloor = 64 * 1024;

bool fitsLatin1(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    char16_t any = 0;
#if defined(__SSE2__)
    __m128i wide = _mm_setzero_si128();
    for (; end - p >= 8; p += 8)
        wide = _mm_or_si128(wide, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    const __m128i high = _mm_and_si128(wide, _mm_set1_epi16(short(0xFF00)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    for (; p != end; ++p)
        any |= *p;
    return any < 0x100;
}

/// Latin-1 bytes as UTF-16 units.
void widenLatin1(const char *in, qsizetype count, char16_t *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < count; ++i)
        out[i] = char16_t(static_cast<unsigned char>(in[i]));
}

std::uint64_t lengthOf(std::uint64_t ref)
{
    return (ref >> LengthShift) & LengthField;
}

bool isInline(std::uint64_t ref)
{
    return (ref & InlineBit) != 0;
}

std::uint64_t inlineTag(InlineForm form, qsizetype length)
{
    return InlineBit | (std::uint64_t(form) << InlineFormShift)
        | (std::uint64_t(length) << InlineLengthShift);
}

/// The 4-bit code of each ASCII character in the number form; 15 for any other.
constexpr std::array<unsigned char, 128> NumberCodes = [] {
    std::array<unsigned char, 128> codes {};
    codes.fill(15);
    for (unsigned char code = 0; code < 15; ++code)
        codes[std::size_t(NumberChars[code])] = code;
    return codes;
}();

unsigned numberCode(char16_t c)
{
    return c < 128 ? NumberCodes[c] : 15;
}

/// The characters of a text packed in the ascii or number form, written at `out`.
template <typename Char> void unpack(std::uint64_t ref, qsizetype length, Char *out)
{
    const std::uint64_t payload = ref & PayloadMask;
    if (InlineForm((ref >> InlineFormShift) & 3) == InlineForm::Ascii) {
        for (qsizetype i = 0; i < length; ++i)
            out[i] = Char((payload >> (7 * i)) & 0x7F);
    } else {
        for (qsizetype i = 0; i < length; ++i)
            out[i] = Char(static_cast<unsigned char>(NumberChars[(payload >> (4 * i)) & 15]));
    }
}

/// The reference that holds a Latin-1 text itself, or 0 when it is too long for any form.
std::uint64_t inlineRef(QStringView text)
{
    const qsizetype length = text.size();
    if (length <= InlineBytes) {
        char bytes[sizeof(std::uint64_t)] = {};
        for (qsizetype i = 0; i < length; ++i)
            bytes[i] = char(text[i].unicode());
        std::uint64_t ref = 0;
        std::memcpy(&ref, bytes, sizeof ref);
        return ref | inlineTag(InlineForm::Bytes, length);
    }
    if (length > InlineNumber)
        return 0;
    std::uint64_t number = 0;
    bool isNumber = true;
    for (qsizetype i = 0; i < length && isNumber; ++i) {
        const unsigned code = numberCode(text[i].unicode());
        isNumber = code != 15;
        number |= std::uint64_t(code) << (4 * i);
    }
    if (isNumber)
        return number | inlineTag(InlineForm::Number, length);
    if (length > InlineAscii)
        return 0;
    std::uint64_t ascii = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return 0;
        ascii |= std::uint64_t(c) << (7 * i);
    }
    return ascii | inlineTag(InlineForm::Ascii, length);
}

} // namespace

void CellTextStore::setColumnCount(int count)
{
    m_columns.resize(static_cast<std::size_t>(std::max(0, count)));
}

CellTextStore::Slot CellTextStore::allocate()
{
    if (!m_freeSlots.empty()) {
        const Slot slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    return m_slotCount++;
}

void CellTextStore::reserveSlots(Slot slots)
{
    for (Column &column : m_columns)
        column.refs.reserve(slots);
}

void CellTextStore::reserveText(int column, qint64 bytes)
{
    if (column < 0 || std::size_t(column) >= m_columns.size() || bytes <= 0)
        return;
    LargeArray<char> &arena = m_columns[std::size_t(column)].bytes;
    arena.reserve(arena.size() + std::size_t(bytes));
}

void CellTextStore::release(Slot slot)
{
    if (slot == BlankSlot || slot >= m_slotCount)
        return;
    for (Column &column : m_columns) {
        if (slot < column.refs.size() && column.refs[slot] != 0) {
            column.garbage += storedBytes(column.refs[slot]);
            column.refs[slot] = 0;
        }
    }
    m_freeSlots.push_back(slot);
}

void CellTextStore::clear()
{
    for (Column &column : m_columns)
        column = Column();
    m_freeSlots.clear();
    m_freeSlots.shrink_to_fit();
    m_slotCount = 1;
}

CellTextStore::Cell CellTextStore::cell(
    const Column &column, const std::uint64_t &ref, Unpacked &unpacked)
{
    Cell c;
    if (ref == 0)
        return c;
    if (isInline(ref)) {
        c.length = qsizetype((ref >> InlineLengthShift) & 15);
        if (InlineForm((ref >> InlineFormShift) & 3) == InlineForm::Bytes) {
            c.data = reinterpret_cast<const char *>(&ref);
            return c;
        }
        unpack(ref, c.length, unpacked.data());
        c.data = unpacked.data();
        return c;
    }
    qsizetype offset = qsizetype(ref & OffsetMask);
    c.length = qsizetype(lengthOf(ref));
    if (std::uint64_t(c.length) == LengthField) {
        qint64 length = 0;
        std::memcpy(&length, column.bytes.data() + offset, sizeof length);
        c.length = qsizetype(length);
        offset += LongLengthBytes;
    }
    c.data = column.bytes.data() + offset;
    c.wide = (ref & WideBit) != 0;
    return c;
}

QString CellTextStore::text(Slot slot, int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size())
        return QString();
    const Column &col = m_columns[std::size_t(column)];
    if (slot >= col.refs.size())
        return QString();
    Unpacked unpacked;
    const Cell c = cell(col, col.refs[slot], unpacked);
    if (c.length == 0)
        return QString();
    if (c.wide)
        return QString(reinterpret_cast<const QChar *>(c.data), c.length);
    return QString::fromLatin1(c.data, c.length);
}

QStringView CellTextStore::view(Slot slot, int column, std::u16string &scratch) const
{
    Cell c;
    Unpacked unpacked;
    if (column >= 0 && std::size_t(column) < m_columns.size()) {
        const Column &col = m_columns[std::size_t(column)];
        if (slot < col.refs.size()) {
            const std::uint64_t &ref = col.refs[slot];
            if (isInline(ref) && InlineForm((ref >> InlineFormShift) & 3) != InlineForm::Bytes) {
                // Unpacked straight into UTF-16: the numbers and codes of every row written.
                const auto length = qsizetype((ref >> InlineLengthShift) & 15);
                if (qsizetype(scratch.size()) < length)
                    scratch.resize(std::size_t(length));
                unpack(ref, length, scratch.data());
                return QStringView(scratch.data(), length);
            }
            c = cell(col, ref, unpacked);
        }
    }
    if (c.length == 0)
        return {};
    if (c.wide)
        return QStringView(reinterpret_cast<const char16_t *>(c.data), c.length);
    if (qsizetype(scratch.size()) < c.length)
        scratch.resize(std::size_t(c.length));
    widenLatin1(c.data, c.length, scratch.data());
    return QStringView(scratch.data(), c.length);
}

bool CellTextStore::equals(Slot slot, int column, QStringView text) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size())
        return text.isEmpty();
    const Column &col = m_columns[std::size_t(column)];
    if (slot >= col.refs.size())
        return text.isEmpty();
    Unpacked unpacked;
    const Cell c = cell(col, col.refs[slot], unpacked);
    if (c.length != text.size())
        return false;
    if (c.wide)
        return QStringView(reinterpret_cast<const QChar *>(c.data), c.length) == text;
    return QLatin1StringView(c.data, c.length) == text;
}

bool CellTextStore::isBlank(Slot slot) const
{
    return std::all_of(m_columns.cbegin(), m_columns.cend(), [slot](const Column &column) {
        return slot >= column.refs.size() || column.refs[slot] == 0;
    });
}

qint64 CellTextStore::storedBytes(std::uint64_t ref)
{
    if (ref == 0 || isInline(ref))
        return 0;
    const std::uint64_t length = lengthOf(ref);
    // A long text's true length is in the arena; its bytes are counted when it is compacted
    // away, which is close enough for deciding when to compact.
    const qint64 header = length == LengthField ? LongLengthBytes : 0;
    return header + qint64(length) * ((ref & WideBit) ? 2 : 1);
}

std::uint64_t CellTextStore::reserve(
    LargeArray<char> &bytes, qsizetype length, bool wide, char **out)
{
    const bool isLong = std::uint64_t(length) >= LengthField;
    qsizetype offset = qsizetype(bytes.size());
    // UTF-16 texts start at an even offset, so that they can be read as QChar in place.
    const qsizetype header = isLong ? LongLengthBytes : 0;
    const qsizetype padding = wide && (offset + header) % 2 != 0 ? 1 : 0;
    char *const first = bytes.extend(std::size_t(padding + header + length * (wide ? 2 : 1)));
    if (padding != 0)
        *first = '\0';
    offset += padding;
    if (isLong) {
        const qint64 longLength = length;
        std::memcpy(bytes.data() + offset, &longLength, sizeof longLength);
    }
    *out = bytes.data() + offset + header;
    const std::uint64_t lengthField = isLong ? LengthField : std::uint64_t(length);
    return (wide ? WideBit : 0) | (lengthField << LengthShift) | std::uint64_t(offset);
}

void CellTextStore::encode(char *out, QStringView text, bool wide)
{
    if (wide) {
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * 2);
        return;
    }
    const char16_t *in = text.utf16();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Every unit is below 0x100 here, so packing with saturation keeps each one whole.
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < text.size(); ++i)
        out[i] = char(in[i]);
}

void CellTextStore::setText(Slot slot, int column, QStringView text)
{
    if (slot == BlankSlot || column < 0 || std::size_t(column) >= m_columns.size())
        return;
    Column &col = m_columns[std::size_t(column)];
    if (slot >= col.refs.size()) {
        if (text.isEmpty())
            return;
        if (slot == col.refs.size())
            col.refs.push_back(0); // a fill row by row: no call to clear one entry
        else
            col.refs.resize(m_slotCount);
    }
    std::uint64_t &ref = col.refs[slot];
    const qint64 oldBytes = storedBytes(ref);
    if (text.isEmpty()) {
        col.garbage += oldBytes;
        ref = 0;
        return;
    }
    const bool wide = !fitsLatin1(text);
    if (!wide) {
        if (const std::uint64_t packed = inlineRef(text)) {
            col.garbage += oldBytes;
            ref = packed;
            return;
        }
    }
    const qint64 newBytes = text.size() * (wide ? 2 : 1);
    const std::uint64_t oldLength = lengthOf(ref);
    const qsizetype oldOffset = qsizetype(ref & OffsetMask);
    const bool shortForms = ref != 0 && !isInline(ref) && oldLength != LengthField
        && std::uint64_t(text.size()) < LengthField;
    if (shortForms && newBytes <= oldBytes && (!wide || oldOffset % 2 == 0)) {
        // Rewrite in place; the bytes left over become garbage.
        encode(col.bytes.data() + oldOffset, text, wide);
        col.garbage += oldBytes - newBytes;
        ref = (wide ? WideBit : 0) | (std::uint64_t(text.size()) << LengthShift)
            | std::uint64_t(oldOffset);
        return;
    }
    col.garbage += oldBytes;
    char *out = nullptr;
    ref = reserve(col.bytes, text.size(), wide, &out);
    encode(out, text, wide);
    if (qint64(col.bytes.size()) > CompactFloor && col.garbage * 2 > qint64(col.bytes.size()))
        compact(col);
}

void CellTextStore::compact(Column &column)
{
    LargeArray<char> packed;
    packed.reserve(column.bytes.size() - std::size_t(column.garbage) + 64);
    for (std::uint64_t &ref : column.refs) {
        if (ref == 0 || isInline(ref))
            continue;
        Unpacked unused;
        const Cell c = cell(column, ref, unused);
        char *out = nullptr;
        ref = reserve(packed, c.length, c.wide, &out);
        std::memcpy(out, c.data, std::size_t(c.length) * (c.wide ? 2 : 1));
    }
    column.bytes = std::move(packed);
    column.garbage = 0;
}

qint64 CellTextStore::bytesUsed() const
{
    qint64 total = qint64(m_freeSlots.capacity() * sizeof(Slot));
    for (const Column &column : m_columns)
        total += qint64(column.refs.capacity() * sizeof(std::uint64_t))
            + qint64(column.bytes.capacity());
    return total;
}
