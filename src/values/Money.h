#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <limits>
#include <optional>

/// Fixed-point money: a signed 64-bit count of ten-thousandths.
///
/// Every conversion into Money and every product rounds to four decimals, a tie going to the
/// even digit. Arithmetic that would leave the 64-bit range gives std::nullopt: an overflow is
/// reported to the caller, never wrapped.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths)
    {
        Money m;
        m.m_raw = tenThousandths;
        return m;
    }
    /// Rounded to four decimals, ties to even; nullopt when not finite or out of range. The
    /// double is taken at its shortest round-trip decimal form (2.675 rounds as 2.675, not as
    /// the binary 2.67499999...).
    static std::optional<Money> fromDouble(double value);
    static std::optional<Money> fromInteger(qint64 value);
    static constexpr Money max() { return fromRaw(std::numeric_limits<qint64>::max()); }
    static constexpr Money min() { return fromRaw(std::numeric_limits<qint64>::min()); }

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;
    /// The product rounded to four decimals, ties to even.
    std::optional<Money> times(Money other) const;
    /// The quotient rounded to four decimals, ties to even; nullopt for a zero divisor.
    std::optional<Money> dividedBy(qint64 divisor) const;

    /// "." as decimal point, no group separators, no trailing fraction zeros, no "0" before
    /// the point below one: 1234.5, .5, -3.
    QString toInvariantText() const;
    /// Brazilian plain form with every significant decimal: 1234,5 or -0,0001.
    QString toText() const;

    friend constexpr auto operator<=>(Money, Money) = default;

    /// Registers QVariant converters to QString (toText) and double. Runs by itself when the
    /// library is linked; calling it again does nothing.
    static bool registerMetaType();

    /// Lets QCOMPARE print Money values (found by argument-dependent lookup only).
    friend char *toString(const Money &money);

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
