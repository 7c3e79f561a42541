/*
 * Reads Brazilian-convention number texts into exact decimal digits, Money, a 32-bit integer or a
 * double, and writes doubles and Money in the invariant form. Each reader first fills a
 * NumberDigits through readDigits, which gives the sign, one run of digits and how many of them
 * are integer digits. The readers differ only in what they build from that run. roundedDouble
 * works on a DecimalText's digit strings and rounds in decimal before anything becomes binary.
 */
#include "NumberText.h"

#include "DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

using ValuesDetail::NumberDigits;

namespace NumberText {

std::optional<DecimalText> read(QStringView text)
{
    NumberDigits number(text);
    if (!ValuesDetail::readDigits(text, number))
        return std::nullopt;
    DecimalText result;
    result.integerDigits = QString::fromLatin1(number.digits(), number.integerCount);
    result.fractionDigits = QString::fromLatin1(
        number.digits() + number.integerCount, number.size - number.integerCount);
    // The scan covers integer and fraction digits alike and stops at the first digit that is not
    // "0".
    bool allZero = true;
    for (qsizetype i = 0; i < number.size && allZero; ++i)
        allZero = number.digits()[i] == '0';
    // "-0" and "-0,00" are zero: a zero never carries a sign.
    result.negative = number.negative && !allZero;
    return result;
}

bool isNumber(QStringView text)
{
    NumberDigits number(text);
    return ValuesDetail::readDigits(text, number);
}

std::optional<Money> readMoney(QStringView text)
{
    NumberDigits number(text);
    if (!ValuesDetail::readDigits(text, number))
        return std::nullopt;
    const char *digits = number.digits();
    // The digit run is scaled to four decimals, the Money scale, straight from the text and never
    // through a double. An empty result gives nullopt.
    const auto raw = ValuesDetail::scaledToInt64(number.negative, digits, number.integerCount,
        digits + number.integerCount, number.size - number.integerCount, 4);
    if (!raw)
        return std::nullopt;
    return Money::fromRaw(*raw);
}

std::optional<qint32> readLong(QStringView text)
{
    NumberDigits number(text);
    if (!ValuesDetail::readDigits(text, number))
        return std::nullopt;
    const char *digits = number.digits();
    const ValuesDetail::UInt128 limit = number.negative ? 2147483648u : 2147483647u;
    const auto magnitude
        = ValuesDetail::scaledMagnitude(digits, number.integerCount, digits + number.integerCount,
            number.size - number.integerCount, 0, ValuesDetail::TieRule::ToEven, limit);
    if (!magnitude)
        return std::nullopt;
    // With the magnitude within the limit, the 64-bit negation and the narrowing to qint32 stay in
    // range.
    const qint64 value = number.negative ? -qint64(*magnitude) : qint64(*magnitude);
    return qint32(value);
}

std::optional<double> readDouble(QStringView text)
{
    NumberDigits number(text);
    if (!ValuesDetail::readDigits(text, number))
        return std::nullopt;
    // The digits are handed as an invariant text to a correctly rounding parser, so the
    // result is the double nearest to the decimal number written.
    ValuesDetail::ScratchBuffer<char, 128> buffer(number.size + 3);
    char *const begin = buffer.data();
    char *o = begin;
    if (number.negative)
        *o++ = '-';
    // A fixed-format from_chars wants a digit before the point, so ",5" is passed as "0.5".
    if (number.integerCount == 0)
        *o++ = '0';
    std::memcpy(o, number.digits(), size_t(number.integerCount));
    o += number.integerCount;
    if (number.size > number.integerCount) {
        *o++ = '.';
        std::memcpy(
            o, number.digits() + number.integerCount, size_t(number.size - number.integerCount));
        o += number.size - number.integerCount;
    }
    double value = 0;
    const auto result = std::from_chars(begin, o, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large for a double: no value. Too small: it is zero for every purpose here.
        if (number.integerCount > 0)
            return std::nullopt;
        return number.negative ? -0.0 : 0.0;
    }
    // Characters left unparsed, or a non-finite value, count as no value.
    if (result.ec != std::errc() || result.ptr != o || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString invariant(double value)
{
    // Positional notation from 1e-15 up to (not including) 1e21, the range in which a
    // quantity, price or tax figure can lie; beyond it the text switches to an exponent,
    // written "1.5E+21" or "-2E-16" (which every SQL dialect reads). The digits are always
    // the shortest that read back as the same double. Not-a-number and infinities have no
    // number text: the result is empty.
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");

    // Scientific to_chars gives the shortest round-trip digits and a decimal exponent; both are
    // then laid out anew below.
    char scientific[64];
    const auto result = std::to_chars(
        scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    // Shape: [-]d[.ddd]e(+|-)xx
    const char *p = scientific;
    const char *end = result.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int digitCount = 0;
    while (p < end && *p != 'e') {
        if (*p != '.')
            digits[digitCount++] = *p;
        ++p;
    }
    int exponent = 0;
    // The exponent follows the "e"; a "+" is skipped because from_chars reads no plus sign.
    // Example: "1.5e+21" gives digits "15" and exponent 21.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    char out[64];
    char *o = out;
    if (negative)
        *o++ = '-';
    // For example, 1.5e21 is written "1.5E+21" and 2e-16 is written "2E-16"; an exponent from -15
    // to 20 stays positional.
    if (exponent >= 21 || exponent < -15) {
        *o++ = digits[0];
        if (digitCount > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, size_t(digitCount - 1));
            o += digitCount - 1;
        }
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        o = std::to_chars(o, out + sizeof out, exponent < 0 ? -exponent : exponent).ptr;
    } else if (exponent < 0) {
        *o++ = '.';
        // A negative exponent e puts -e-1 zeros after the point: 0.005, with digits "5" and
        // exponent -3, gives ".005".
        for (int i = -1; i > exponent; --i)
            *o++ = '0';
        std::memcpy(o, digits, size_t(digitCount));
        o += digitCount;
    } else {
        // Missing integer digits are filled with zeros, and the digits past them form the
        // fraction. For example, digits "15" with exponent 3 give "1500", and digits "125" with
        // exponent 1 give "12.5".
        const int integerCount = exponent + 1;
        for (int i = 0; i < integerCount; ++i)
            *o++ = i < digitCount ? digits[i] : '0';
        if (digitCount > integerCount) {
            *o++ = '.';
            std::memcpy(o, digits + integerCount, size_t(digitCount - integerCount));
            o += digitCount - integerCount;
        }
    }
    return QString::fromLatin1(out, o - out);
}

double roundedDouble(const DecimalText &number, int decimals)
{
    QString integer = number.integerDigits.isEmpty() ? QStringLiteral("0") : number.integerDigits;
    QString fraction = number.fractionDigits;
    // Rounding happens only when there are more fraction digits than wanted.
    if (decimals >= 0 && fraction.size() > decimals) {
        // Only the first dropped digit decides, and the sign plays no part, so a half goes away
        // from zero.
        const bool up = fraction.at(decimals) >= u'5';
        fraction.truncate(decimals);
        if (up) {
            // The carry runs through integer and fraction as one run of digits. For example,
            // "9,995" rounded to two decimals becomes "999" plus one, which is "1000", split into
            // "10" and "00". When every digit is a nine, a "1" is prepended.
            QString digits = integer + fraction;
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0)
                digits[i] = QChar(digits.at(i).unicode() + 1);
            else
                digits.prepend(u'1');
            integer = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    }
    const QString text = (number.negative ? QStringLiteral("-") : QString()) + integer
        + (fraction.isEmpty() ? QString() : u'.' + fraction);
    return text.toDouble();
}

QString invariant(Money value)
{
    return value.toInvariantText();
}

} // namespace NumberText
