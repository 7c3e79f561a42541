#pragma once

#include "Money.h"

#include <optional>

/// How an item is valued: what the window computes into Vlr.Total and Vlr.Imposto, and what
/// the checker expects there.
namespace ItemValuation {

/// Quantidade × Vlr.Unitário, multiplied as money (rounded to four decimals, ties to even);
/// nullopt beyond the money range.
std::optional<Money> total(Money quantidade, Money unitario);

/// Total × (%ICMS ÷ 100), computed in double precision from the four-decimal total (not from
/// the two decimals shown) and converted to money; nullopt beyond the money range.
std::optional<Money> tax(Money total, Money perICMS);

/// The value as a display pattern with two decimals shows it: rounded to hundredths, a half
/// away from zero (raw count of ten-thousandths, a multiple of 100).
Money shownWithTwoDecimals(Money value);

} // namespace ItemValuation
