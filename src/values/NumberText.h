#pragma once

#include "Money.h"

#include <QString>
#include <QStringView>

#include <optional>

/// A number read from a text in the Brazilian convention, kept as its decimal digits so that
/// no binary rounding ever touches it.
struct DecimalText
{
    bool negative = false;
    QString integerDigits;  ///< digits only, leading zeros removed; empty for zero
    QString fractionDigits; ///< digits only, as typed (trailing zeros kept)
};

/// Reading and writing number texts in the Brazilian convention ("1.234,56").
///
/// A readable text is: optional blanks, an optional "-", digits with or without "." group
/// separators (groups of three), an optional "," with fraction digits, an optional "-" after
/// the digits (one minus at most), optional blanks. A word, two commas or a minus between
/// digits do not read.
namespace NumberText {

std::optional<DecimalText> read(QStringView text);

/// Rounded to four decimals, ties to even; nullopt out of the Money range.
std::optional<Money> readMoney(QStringView text);
/// Rounded to an integer, ties to even; nullopt out of the 32-bit signed range.
std::optional<qint32> readLong(QStringView text);
std::optional<double> readDouble(QStringView text);

/// "." as decimal point, no group separators, a leading "-", no trailing fraction zeros, no
/// point for whole numbers and no "0" before the point below one (".5").
QString invariant(double value);
QString invariant(Money value);

} // namespace NumberText
