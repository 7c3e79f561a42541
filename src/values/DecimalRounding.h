#pragma once

// Internal helpers of the values library: scanning a Brazilian number text without
// allocating, and rounding a decimal digit string to a fixed number of decimals. Not part of
// the public interface; other folders use NumberText, Money and DisplayPattern.

#include <QStringView>

#include <memory>

#include <optional>

namespace ValuesDetail {

// 128-bit integers hold exact products and scaled magnitudes; __extension__ keeps -Wpedantic
// quiet about the compiler extension.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

/// Scratch space of T on the stack for every ordinary size, on the heap beyond it; the
/// elements are left uninitialised.
template <typename T, qsizetype N> class ScratchBuffer
{
public:
    explicit ScratchBuffer(qsizetype size)
    {
        if (size > N) {
            m_heap.reset(new T[size_t(size)]);
            m_data = m_heap.get();
        }
    }
    ScratchBuffer(const ScratchBuffer &) = delete;
    ScratchBuffer &operator=(const ScratchBuffer &) = delete;
    T *data() { return m_data; }

private:
    T m_local[N];
    std::unique_ptr<T[]> m_heap;
    T *m_data = m_local;
};

/// The ASCII digits of a number text read in the Brazilian convention: the integer digits
/// without group points and without leading zeros (none for a zero integer part), then the
/// fraction digits as written.
struct NumberDigits
{
    /// `spare` more places are kept after the digits, for a caller that pads them; one place
    /// is kept before them for a carry.
    explicit NumberDigits(QStringView text, qsizetype spare = 0)
        : buffer(1 + text.size() + spare)
    {
    }
    ScratchBuffer<char, 80> buffer; ///< [carry place][digits...][spare...]
    bool negative = false; ///< the sign as written ("-0" keeps it)
    qsizetype integerCount = 0;
    qsizetype size = 0; ///< integer plus fraction digits
    char *digits() { return buffer.data() + 1; }
};

/// Reads `text` into `out` (which must have been built from the same text); false when the
/// text does not read as a number. Allocates nothing for ordinary texts.
bool readDigits(QStringView text, NumberDigits &out);

enum class TieRule { ToEven, AwayFromZero };

/// The decimal number (intDigits , fracDigits) scaled by 10^decimals and rounded to an
/// integer by the given rule; nullopt when its magnitude exceeds `limit` (compared before
/// the sign is applied, so the caller passes 2^63 for a negative 64-bit result).
std::optional<UInt128> scaledMagnitude(const char *intDigits, qsizetype intCount,
    const char *fracDigits, qsizetype fracCount, int decimals, TieRule rule, UInt128 limit);

/// Signed 64-bit result of scaledMagnitude with ties to even; nullopt outside [min, max].
std::optional<qint64> scaledToInt64(bool negative, const char *intDigits, qsizetype intCount,
    const char *fracDigits, qsizetype fracCount, int decimals);

} // namespace ValuesDetail
