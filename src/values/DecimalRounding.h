#pragma once

// Internal helpers of the values library: scanning a Brazilian number text without
// allocating, and rounding a decimal digit string to a fixed number of decimals. Not part of
// the public interface; other folders use NumberText, Money and DisplayPattern.

#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace ValuesDetail {

// 128-bit integers hold exact products and scaled magnitudes; __extension__ keeps -Wpedantic
// quiet about the compiler extension.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

/// Where the parts of a readable number text lie, as views into the text.
struct NumberScan
{
    bool negative = false;
    QStringView integerPart;  ///< digits, possibly with well-formed "." group separators
    QStringView fractionPart; ///< digits only
};

/// Scans a number text in the Brazilian convention; nullopt when it does not read.
std::optional<NumberScan> scanNumber(QStringView text);

/// ASCII digits of a scanned number: the integer digits without group points and without
/// leading zeros (empty for a zero integer part), then the fraction digits as written.
/// A stack buffer holds every ordinary number; only absurdly long texts reach the heap.
struct DigitBuffer
{
    QVarLengthArray<char, 64> digits;
    qsizetype integerCount = 0;
};
void collectDigits(const NumberScan &scan, DigitBuffer &out);

enum class TieRule { ToEven, AwayFromZero };

/// The decimal number (intDigits , fracDigits) scaled by 10^decimals and rounded to an
/// integer by the given rule; nullopt when its magnitude exceeds `limit` (compared before
/// the sign is applied, so the caller passes 2^63 for a negative 64-bit result).
std::optional<UInt128> scaledMagnitude(const char *intDigits, qsizetype intCount,
                                                 const char *fracDigits, qsizetype fracCount,
                                                 int decimals, TieRule rule,
                                                 UInt128 limit);

/// Signed 64-bit result of scaledMagnitude with ties to even; nullopt outside [min, max].
std::optional<qint64> scaledToInt64(bool negative, const char *intDigits, qsizetype intCount,
                                    const char *fracDigits, qsizetype fracCount, int decimals);

} // namespace ValuesDetail
