#pragma once

#include <QString>
#include <QStringView>

/// The firm's registry number (CNPJ): fourteen characters, the last two of them check digits.
///
/// Since July 2026 the first twelve characters may hold the letters A to Z as well as digits;
/// the check digits stay digits. Each character counts as its code less 48 ("0" is 0, "9" is
/// 9, "A" is 17, "Z" is 42); the first check digit weighs the first twelve by 5,4,3,2,9,...,2,
/// the second the first thirteen by 6,5,4,3,2,9,...,2; each is 11 less the sum's remainder
/// by 11, or 0 when that remainder is below 2. A purely numeric CNPJ follows the same rule.
namespace Cnpj {

inline constexpr int Length = 14;
/// The positions that may hold a letter: all but the two check digits.
inline constexpr int LetterPositions = 12;

/// The digits and the upper-case letters A to Z of the text, in their order: what the stock
/// file keeps of the field (no dots, slash, dash or blanks).
QString significant(QStringView text);

/// Whether `c` may stand at `position` (from 0): a digit anywhere, an upper-case letter A to Z
/// in the first twelve positions only.
bool fitsAt(QChar c, int position);

/// The two check digits of the first twelve characters; empty when `base` is not twelve
/// characters that fit their positions.
QString checkDigits(QStringView base);

/// Fourteen characters that fit their positions, not all one repeated character, whose last
/// two are the check digits of the first twelve.
bool isValid(QStringView cnpj);

/// The key filter of the CNPJ field for one typed character (the field's KeyPress): lower-case
/// letters become upper-case; a letter is taken while fewer than twelve characters stand
/// before it, a digit anywhere; Backspace and Enter pass; dots, slash, dash, blanks and every
/// other character are dropped (0), so that typed punctuation never takes the place of a
/// character of the number. `text` is the field's text, `selected` how many of its
/// characters are selected (a typed character replaces them).
int filterTypedKey(QStringView text, int selected, int key);

} // namespace Cnpj
