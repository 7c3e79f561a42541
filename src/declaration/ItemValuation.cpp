/*
 * Values an item's total, its tax and its displayed two-decimal amount as money.
 */
#include "ItemValuation.h"

std::optional<Money> ItemValuation::total(Money quantidade, Money unitario)
{
    return quantidade.times(unitario);
}

std::optional<Money> ItemValuation::tax(Money total, Money perICMS)
{
    return Money::fromDouble(total.toDouble() * (perICMS.toDouble() / 100.0));
}

Money ItemValuation::shownWithTwoDecimals(Money value)
{
    const qint64 raw = value.raw();
    const qint64 hundredths = raw / 100;
    const qint64 rest = raw % 100;
    qint64 rounded = hundredths;
    // Raw 12350 has a rest of 50 and becomes 12400; raw -12350 has a rest of -50 and becomes
    // -12400.
    if (rest >= 50)
        ++rounded;
    else if (rest <= -50)
        --rounded;
    return Money::fromRaw(rounded * 100);
}
