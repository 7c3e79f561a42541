#pragma once

#include "Money.h"

#include <QByteArrayView>

/// A number as the stock file writes it: an optional "-", digits, "," and exactly the decimals
/// of its column (three for Quantidade, two for the others), no group points, no blanks.
namespace StockFileNumber {

enum class Problem {
    None,
    Empty,
    GroupPoints, ///< "1.234,56": the display form, points and all
    Decimals, ///< a number with another count of decimals, or none
    NotNumber,
    TooLarge, ///< beyond the money range
};

struct Reading
{
    Problem problem = Problem::None;
    Money value; ///< set when problem is None
    int decimals = 0; ///< the decimals found, for Problem::Decimals
};

Reading read(QByteArrayView text, int decimals);

} // namespace StockFileNumber
