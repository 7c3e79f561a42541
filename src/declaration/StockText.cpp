/*
 * Converts text for the stock file and the CSV. It strips accents one character for one, keeps
 * only digits, encodes UTF-16 as UTF-8 and reads Windows-1252 bytes. appendUtf8 makes two passes:
 * the first counts the exact byte size so the output is resized once, and the second writes the
 * bytes. In both passes the leading ASCII run found by asciiPrefix is handled in bulk (by
 * narrowAscii when writing), with SSE2 when the compiler offers it. The two passes must classify
 * each unit the same way, or the bytes written would not fill the resized space exactly.
 */
#include "StockText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

/// The number of ASCII units that start the text.
qsizetype asciiPrefix(const char16_t *units, qsizetype length)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // A unit is ASCII when no bit above the low seven is set, so masking with 0xFF80 leaves zero
    // exactly for ASCII units.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= length; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        // movemask gives two bits per 16-bit lane, so 0xFFFF means all eight units were ASCII; on
        // the first block that fails, the scalar loop below finds the exact position.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), zero)) != 0xFFFF)
            break;
    }
#endif
    // This finishes the tail shorter than eight units, or the block that broke the vector loop:
    // for "ab" followed by "é" it stops at 2.
    while (i < length && units[i] < 0x80)
        ++i;
    return i;
}

/// Copies `count` ASCII units as bytes.
void narrowAscii(const char16_t *units, qsizetype count, unsigned char *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + 8));
        // packus saturates each signed 16-bit lane into an unsigned byte; since every unit here is
        // below 0x80, the packed byte equals the unit, and 16 units go out per step.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = static_cast<unsigned char>(units[i]);
}

} // namespace

char16_t withoutAccent(char16_t c)
{
    switch (c) {
    case u'á':
    case u'à':
    case u'â':
    case u'ã':
    case u'ä':
        return u'a';
    case u'Á':
    case u'À':
    case u'Â':
    case u'Ã':
    case u'Ä':
        return u'A';
    case u'é':
    case u'è':
    case u'ê':
    case u'ë':
        return u'e';
    case u'É':
    case u'È':
    case u'Ê':
    case u'Ë':
        return u'E';
    case u'í':
    case u'ì':
    case u'î':
    case u'ï':
        return u'i';
    case u'Í':
    case u'Ì':
    case u'Î':
    case u'Ï':
        return u'I';
    case u'ó':
    case u'ò':
    case u'ô':
    case u'õ':
    case u'ö':
        return u'o';
    case u'Ó':
    case u'Ò':
    case u'Ô':
    case u'Õ':
    case u'Ö':
        return u'O';
    case u'ú':
    case u'ù':
    case u'û':
    case u'ü':
        return u'u';
    case u'Ú':
    case u'Ù':
    case u'Û':
    case u'Ü':
        return u'U';
    case u'ç':
        return u'c';
    case u'Ç':
        return u'C';
    case u'_':
    case u'\'':
    case u'¨':
    case u'´':
    case u'`':
    case u'~':
    case u'^':
    case u'}':
    case u'{':
    case u'º':
        // These marks become a blank rather than being removed, which keeps the result's length
        // equal to the input's.
        return u' ';
    default:
        return c;
    }
}

QString SemAcento(QStringView Conteudo)
{
    // Every position is written by the loop below, so the uninitialized buffer is fully filled and
    // has the input's length.
    QString result(Conteudo.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (QChar c : Conteudo)
        *out++ = withoutAccent(c.unicode());
    return result;
}

QString SoNumero(QStringView Variavel)
{
    QString result;
    // The input size is an upper bound on the result, so no reallocation happens: "12.345-6" gives
    // "123456".
    result.reserve(Variavel.size());
    for (QChar c : Variavel) {
        if (c >= u'0' && c <= u'9')
            result.append(c);
    }
    return result;
}

void appendUtf8(QStringView text, QByteArray &bytes)
{
    // Qt's own encoder writes "?" for an unpaired surrogate; the file wants U+FFFD, so the
    // encoding is done here: first the exact size, then the bytes.
    const qsizetype length = text.size();
    const char16_t *units = text.utf16();
    // A record after its transforms is ASCII as a rule: that part is copied, not decoded.
    const qsizetype ascii = asciiPrefix(units, length);
    // This is the sizing pass. "é" (U+00E9) counts 2 bytes, "€" (U+20AC) counts 3, and a valid
    // surrogate pair counts 4 and skips its low half.
    qsizetype size = ascii;
    for (qsizetype i = ascii; i < length; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            size += 1;
        } else if (u < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < length
            && QChar::isLowSurrogate(units[i + 1])) {
            size += 4;
            ++i;
        } else {
            size += 3; // also U+FFFD for an unpaired surrogate
        }
    }

    const qsizetype start = bytes.size();
    // The new bytes go after what `bytes` already holds, and one resize covers all of them.
    bytes.resize(start + size);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data() + start);
    narrowAscii(units, ascii, out);
    out += ascii;
    for (qsizetype i = ascii; i < length; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            *out++ = static_cast<unsigned char>(c);
            continue;
        }
        // Two-byte form: U+00E9 gives 0xC0|(0xE9>>6) = C3, then 0x80|(0xE9&0x3F) = A9.
        if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < length
                && QChar::isLowSurrogate(units[i + 1])) {
                // The pair is combined into one code point above U+FFFF; ++i consumes the low half
                // so it is not encoded again.
                c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[i + 1]);
                ++i;
                *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                continue;
            }
            // A lone low surrogate, or a high one not followed by a low one, falls through to the
            // three-byte form as U+FFFD (EF BF BD), matching the 3 bytes the sizing pass counted.
            c = QChar::ReplacementCharacter;
        }
        *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
}

QByteArray ConverteUTF8(QStringView text)
{
    QByteArray bytes;
    appendUtf8(text, bytes);
    return bytes;
}

char16_t windows1252Char(unsigned char byte)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
    };
    // Only 0x80-0x9F go through the table; every other byte keeps its own value as the code point.
    return (byte >= 0x80 && byte < 0xA0) ? high[byte - 0x80] : char16_t(byte);
}

QString fromWindows1252(QByteArrayView bytes)
{
    // One UTF-16 unit per byte, so the text's length equals the byte count and every position is
    // written.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (char b : bytes)
        *out++ = windows1252Char(static_cast<unsigned char>(b));
    return text;
}
