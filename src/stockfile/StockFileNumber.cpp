/*
 * Parses one stock-file number into Money or reports its first problem. It reads an optional
 * minus, integer digits and a comma fraction; only when every byte is used does it judge group
 * points, then decimals, then range.
 */
#include "StockFileNumber.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

StockFileNumber::Reading StockFileNumber::read(QByteArrayView text, int decimals)
{
    if (text.isEmpty())
        return { Problem::Empty, {}, 0 };
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Integer digits, with the group points of a display form noticed but not taken. Money
    // holds no value with more than eighteen significant integer digits, so past them only
    // the count goes on.
    constexpr int MaxSignificant = 18;
    bool points = false;
    int integerDigits = 0;
    int significant = 0;
    qint64 integer = 0;
    for (; p != end; ++p) {
        // Bytes below '0' wrap to large unsigned values, so one comparison tests for a digit.
        const unsigned digit = unsigned(uchar(*p)) - unsigned('0');
        if (digit < 10) {
            ++integerDigits;
            // Leading zeros are not significant: "0007" keeps 7 with one significant digit.
            if ((significant != 0 || digit != 0) && ++significant <= MaxSignificant)
                integer = integer * 10 + qint64(digit);
        } else if (*p == '.') {
            points = true;
        } else {
            break;
        }
    }
    const bool tooLarge = significant > MaxSignificant;
    if (integerDigits == 0)
        return { Problem::NotNumber, {}, 0 };

    int fractionDigits = 0;
    qint64 fraction = 0;
    bool comma = false;
    if (p != end && *p == ',') {
        comma = true;
        ++p;
        for (; p != end && isDigit(*p); ++p) {
            // Only four fraction digits are kept, but counting continues so a longer fraction
            // still fails the decimals check.
            if (fractionDigits < 4)
                fraction = fraction * 10 + (*p - '0');
            ++fractionDigits;
        }
    }
    if (p != end)
        return { Problem::NotNumber, {}, 0 };
    if (points)
        return { Problem::GroupPoints, {}, fractionDigits };
    // For decimals 2, "12,5" and "12" fail here; "12,50" passes.
    if (!comma || fractionDigits != decimals)
        return { Problem::Decimals, {}, comma ? fractionDigits : 0 };

    // "12,50" gives fraction 5000; raw is then 12 times Money::Scale plus 5000.
    for (int i = fractionDigits; i < 4; ++i)
        fraction *= 10;
    qint64 raw = 0;
    if (tooLarge || __builtin_mul_overflow(integer, Money::Scale, &raw)
        || __builtin_add_overflow(raw, fraction, &raw))
        return { Problem::TooLarge, {}, fractionDigits };
    return { Problem::None, Money::fromRaw(negative ? -raw : raw), fractionDigits };
}
