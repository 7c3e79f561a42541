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
    QString integerDigits; ///< digits only, leading zeros removed; empty for zero
    QString fractionDigits; ///< digits only, as typed (trailing zeros kept)
};

/// Reading and writing number texts in the Brazilian convention ("1.234,56").
///
/// A readable text is: optional blanks, an optional "-", digits with or without "." group
/// separators (groups of three), an optional "," with fraction digits, an optional "-" after
/// the digits (one minus at most), optional blanks. A word, two commas or a minus between
/// digits do not read.
///
/// Details: ",5" and "5," read (0,5 and 5); "", blanks alone, "-" alone, "+5", "(5)", "1e5",
/// "R$ 5" and "- 5" do not. Group points must be well formed: a first group of one to three
/// digits not beginning with "0", then groups of exactly three ("1.234.567,8" reads; "2.5",
/// "1.23", "1..234", "0.123" and ",5." do not). That is a safety choice: a point typed as an
/// English decimal point must never silently read as a number a thousand times larger. Only
/// the ASCII digits count. Nothing depends on the machine's locale.
namespace NumberText {

std::optional<DecimalText> read(QStringView text);
/// True when read() takes the text; nothing is built.
bool isNumber(QStringView text);

/// Rounded to four decimals, ties to even; nullopt out of the Money range.
std::optional<Money> readMoney(QStringView text);
/// Rounded to an integer, ties to even; nullopt out of the 32-bit signed range.
std::optional<qint32> readLong(QStringView text);
/// The double nearest to the decimal number written; nullopt beyond the double range (a
/// number too small for a double reads as zero).
std::optional<double> readDouble(QStringView text);
/// The number rounded to `decimals` decimals (0 or more), a half going away from zero, then
/// made a double: the rounding works on the digits, so no binary error decides a half.
double roundedDouble(const DecimalText &number, int decimals);

/// "." as decimal point, no group separators, a leading "-", no trailing fraction zeros, no
/// point for whole numbers and no "0" before the point below one (".5"); zero is "0".
/// A double is written with its shortest round-trip digits, positionally for magnitudes from
/// 1e-15 up to 1e21 and with an exponent outside ("1E+21", "-2.5E-16"); NaN and infinities
/// give an empty text.
QString invariant(double value);
QString invariant(Money value);

} // namespace NumberText
