#include "Money.h"

#include "DecimalRounding.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 kMaxExactInDouble = qint64(1) << 53;

/// Digits of |raw| split at the four decimals: returns the integer part and writes the four
/// fraction digits.
quint64 splitMagnitude(qint64 raw, char fraction[4])
{
    // The magnitude of INT64_MIN does not fit a signed 64-bit value: work unsigned.
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    quint64 f = magnitude % Money::Scale;
    for (int i = 3; i >= 0; --i) {
        fraction[i] = char('0' + f % 10);
        f /= 10;
    }
    return magnitude / Money::Scale;
}

/// Writes the plain text of a Money value: `point` as decimal separator, no trailing fraction
/// zeros, and the integer zero shown or not below one.
QString moneyText(qint64 raw, char16_t point, bool zeroBeforePoint)
{
    if (raw == 0)
        return QStringLiteral("0");
    char fraction[4];
    const quint64 integer = splitMagnitude(raw, fraction);
    int fractionLength = 4;
    while (fractionLength > 0 && fraction[fractionLength - 1] == '0')
        --fractionLength;

    char buffer[32];
    char *p = buffer;
    if (raw < 0)
        *p++ = '-';
    if (integer != 0 || zeroBeforePoint)
        p = std::to_chars(p, buffer + sizeof buffer, integer).ptr;
    if (fractionLength > 0) {
        *p++ = char(point);
        std::memcpy(p, fraction, size_t(fractionLength));
        p += fractionLength;
    }
    return QString::fromLatin1(buffer, p - buffer);
}

} // namespace

std::optional<Money> Money::fromDouble(double value)
{
    // The common case at once: a value well inside the range whose ten-thousandths are not
    // near a half. Below 1e9 the product value × 10000 (one rounding) and the shortest decimal
    // form (within half a unit of the double's last place) lie less than 1/128 apart, so away
    // from a half both round to the same whole number of ten-thousandths.
    if (std::abs(value) < 1e9) {
        const double scaled = value * double(Scale);
        if (std::abs(scaled - std::floor(scaled) - 0.5) > 1.0 / 32)
            return fromRaw(qint64(std::round(scaled)));
    }
    if (!std::isfinite(value))
        return std::nullopt;
    // The double is taken at its shortest round-trip decimal form (what it prints as), so
    // that 2.675 rounds as the decimal 2.675 and not as its binary neighbour 2.67499999...
    char buffer[512];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    const char *p = buffer;
    const char *end = result.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char *point = static_cast<const char *>(std::memchr(p, '.', size_t(end - p)));
    const char *intEnd = point ? point : end;
    const char *fracBegin = point ? point + 1 : end;
    const auto raw
        = ValuesDetail::scaledToInt64(negative, p, intEnd - p, fracBegin, end - fracBegin, 4);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

std::optional<Money> Money::fromInteger(qint64 value)
{
    qint64 raw = 0;
    if (__builtin_mul_overflow(value, Scale, &raw))
        return std::nullopt;
    return fromRaw(raw);
}

double Money::toDouble() const
{
    // Below 2^53 both operands are exact and one IEEE division rounds correctly; beyond it
    // the decimal text is parsed so that the result is still the nearest double.
    if (m_raw > -kMaxExactInDouble && m_raw < kMaxExactInDouble)
        return double(m_raw) / double(Scale);
    const QByteArray text = moneyText(m_raw, u'.', true).toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

std::optional<Money> Money::plus(Money other) const
{
    qint64 raw = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &raw))
        return std::nullopt;
    return fromRaw(raw);
}

std::optional<Money> Money::minus(Money other) const
{
    qint64 raw = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &raw))
        return std::nullopt;
    return fromRaw(raw);
}

namespace {

/// numerator / denominator rounded to the nearest integer, ties to even; denominator > 0.
using ValuesDetail::Int128;

Int128 divideTiesToEven(Int128 numerator, Int128 denominator)
{
    ValuesDetail::Int128 quotient = numerator / denominator; // truncates toward zero
    ValuesDetail::Int128 remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    const bool negative = numerator < 0;
    if (negative)
        remainder = -remainder;
    const ValuesDetail::Int128 twice = remainder * 2;
    const bool up = twice > denominator || (twice == denominator && (quotient & 1) != 0);
    if (up)
        quotient += negative ? -1 : 1;
    return quotient;
}

std::optional<Money> fromWide(ValuesDetail::Int128 raw)
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money::fromRaw(qint64(raw));
}

} // namespace

std::optional<Money> Money::times(Money other) const
{
    // Both factors carry four decimals: the exact product carries eight, and fits 128 bits.
    const ValuesDetail::Int128 product
        = (ValuesDetail::Int128)m_raw * (ValuesDetail::Int128)other.m_raw;
    return fromWide(divideTiesToEven(product, Scale));
}

std::optional<Money> Money::dividedBy(qint64 divisor) const
{
    if (divisor == 0)
        return std::nullopt;
    ValuesDetail::Int128 numerator = m_raw;
    ValuesDetail::Int128 denominator = divisor;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return fromWide(divideTiesToEven(numerator, denominator));
}

QString Money::toInvariantText() const
{
    return moneyText(m_raw, u'.', false);
}

QString Money::toText() const
{
    return moneyText(m_raw, u',', true);
}

char *toString(const Money &money)
{
    return qstrdup(money.toText().toUtf8().constData());
}

bool Money::registerMetaType()
{
    // Converters let a QVariant holding Money answer toString() and toDouble() the way a
    // host expects from a Currency value; the registration is idempotent.
    static const bool registered = [] {
        QMetaType::registerConverter<Money, QString>(&Money::toText);
        QMetaType::registerConverter<Money, double>(&Money::toDouble);
        return true;
    }();
    return registered;
}

namespace {
// Registered when the library's Money code is linked in, so that no caller has to remember.
[[maybe_unused]] const bool moneyMetaTypeRegistered = Money::registerMetaType();
} // namespace
