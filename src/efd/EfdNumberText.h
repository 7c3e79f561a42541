#pragma once

#include <QByteArrayView>
#include <QString>

/// Numbers as the EFD writes them: digits with an optional decimal comma, no group points and
/// no sign ("1234,5").
namespace EfdNumberText {

/// Whether `text` is such a number, of at most `integerDigits` significant digits before
/// the comma.
bool isNumber(QByteArrayView text, int integerDigits);

/// Writes the number into `out` (reusing its buffer) as the grid's display patterns show it
/// with `decimals` places: digits grouped by three with ".", a half rounded away from zero,
/// "," before the places ("1.234,50" for "1234,5" with 2). The same text as
/// DisplayPattern("###,##0.00").apply(), without its general machinery: a file of a million
/// items is shown a million times.
void display(QByteArrayView number, int decimals, QString &out);

} // namespace EfdNumberText
