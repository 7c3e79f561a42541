#include "NumberText.h"

#include "DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

using ValuesDetail::DigitBuffer;

namespace NumberText {

std::optional<DecimalText> read(QStringView text)
{
    const auto scan = ValuesDetail::scanNumber(text);
    if (!scan)
        return std::nullopt;
    DigitBuffer buffer;
    ValuesDetail::collectDigits(*scan, buffer);
    DecimalText number;
    number.integerDigits = QString::fromLatin1(buffer.digits.constData(), buffer.integerCount);
    number.fractionDigits = QString::fromLatin1(buffer.digits.constData() + buffer.integerCount,
                                                buffer.digits.size() - buffer.integerCount);
    bool allZero = buffer.integerCount == 0;
    for (QChar c : std::as_const(number.fractionDigits)) {
        if (c != u'0') {
            allZero = false;
            break;
        }
    }
    // "-0" and "-0,00" are zero: a zero never carries a sign.
    number.negative = scan->negative && !allZero;
    return number;
}

std::optional<Money> readMoney(QStringView text)
{
    const auto scan = ValuesDetail::scanNumber(text);
    if (!scan)
        return std::nullopt;
    DigitBuffer buffer;
    ValuesDetail::collectDigits(*scan, buffer);
    const char *digits = buffer.digits.constData();
    const auto raw = ValuesDetail::scaledToInt64(scan->negative, digits, buffer.integerCount,
                                                 digits + buffer.integerCount,
                                                 buffer.digits.size() - buffer.integerCount,
                                                 4);
    if (!raw)
        return std::nullopt;
    return Money::fromRaw(*raw);
}

std::optional<qint32> readLong(QStringView text)
{
    const auto scan = ValuesDetail::scanNumber(text);
    if (!scan)
        return std::nullopt;
    DigitBuffer buffer;
    ValuesDetail::collectDigits(*scan, buffer);
    const char *digits = buffer.digits.constData();
    const ValuesDetail::UInt128 limit = scan->negative ? (ValuesDetail::UInt128)2147483648u
                                                   : (ValuesDetail::UInt128)2147483647u;
    const auto magnitude = ValuesDetail::scaledMagnitude(
        digits, buffer.integerCount, digits + buffer.integerCount,
        buffer.digits.size() - buffer.integerCount, 0, ValuesDetail::TieRule::ToEven, limit);
    if (!magnitude)
        return std::nullopt;
    const qint64 value = scan->negative ? -qint64(*magnitude) : qint64(*magnitude);
    return qint32(value);
}

std::optional<double> readDouble(QStringView text)
{
    const auto scan = ValuesDetail::scanNumber(text);
    if (!scan)
        return std::nullopt;
    DigitBuffer buffer;
    ValuesDetail::collectDigits(*scan, buffer);
    // The digits are handed as an invariant text to a correctly rounding parser, so the
    // result is the double nearest to the decimal number written.
    QVarLengthArray<char, 128> invariantText;
    if (scan->negative)
        invariantText.append('-');
    if (buffer.integerCount == 0)
        invariantText.append('0');
    else
        invariantText.append(buffer.digits.constData(), buffer.integerCount);
    if (buffer.digits.size() > buffer.integerCount) {
        invariantText.append('.');
        invariantText.append(buffer.digits.constData() + buffer.integerCount,
                             buffer.digits.size() - buffer.integerCount);
    }
    double value = 0;
    const char *begin = invariantText.constData();
    const char *end = begin + invariantText.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large for a double: no value. Too small: it is zero for every purpose here.
        if (buffer.integerCount > 0)
            return std::nullopt;
        return scan->negative ? -0.0 : 0.0;
    }
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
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

    char scientific[64];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                      std::chars_format::scientific);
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
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    char out[64];
    char *o = out;
    if (negative)
        *o++ = '-';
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
        for (int i = -1; i > exponent; --i)
            *o++ = '0';
        std::memcpy(o, digits, size_t(digitCount));
        o += digitCount;
    } else {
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

QString invariant(Money value)
{
    return value.toInvariantText();
}

} // namespace NumberText
