#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Eight UTF-16 units at a time: most of a declaration's texts are printable ASCII, which the
/// stock-file writer and the JSON writer pass on unchanged except for a character or two.
namespace PrintableAscii {

#if defined(__SSE2__)
/// A bit pair per unit of `v`, set where the unit is printable ASCII (U+0020 to U+007E) and
/// neither `notA` nor `notB`.
inline int printableMask(__m128i v, char16_t notA, char16_t notB)
{
    const __m128i printable = _mm_and_si128(
        _mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(v, _mm_set1_epi16(0x7F)));
    const __m128i excluded = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(notA))),
        _mm_cmpeq_epi16(v, _mm_set1_epi16(short(notB))));
    return _mm_movemask_epi8(_mm_andnot_si128(excluded, printable));
}

/// Whether the eight units at `p` are all printable ASCII and none is `notA` or `notB`.
inline bool isBlockOf8(const char16_t *p, char16_t notA, char16_t notB)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return printableMask(v, notA, notB) == 0xFFFF;
}

/// The same for the four units at `p`: the short values (codes, numbers) of a record.
inline bool isBlockOf4(const char16_t *p, char16_t notA, char16_t notB)
{
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    return (printableMask(v, notA, notB) & 0xFF) == 0xFF;
}

/// The eight units at `in`, printable ASCII, as eight bytes at `out`.
inline void narrowBlockOf8(const char16_t *in, char *out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
}
#endif

} // namespace PrintableAscii
