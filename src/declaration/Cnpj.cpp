/*
 * Checks and filters CNPJs whose first twelve characters may be digits or letters A to Z.
 * checkDigits() accepts only twelve characters that fit their positions. isValid() adds tests of
 * length and repetition before comparing those digits. filterTypedKey() counts the significant()
 * characters to know where a typed key lands.
 */
#include "Cnpj.h"

#include <array>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isUpperLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

int characterValue(QChar c)
{
    return c.unicode() - u'0';
}

/// 11 less the remainder by 11 of the weighted sum, 0 for a remainder below 2.
QChar checkDigit(QStringView characters, const int *weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < characters.size(); ++i)
        sum += characterValue(characters[i]) * weights[i];
    const int remainder = sum % 11;
    // A remainder of 0 or 1 yields "0"; a remainder of 5 yields 11 - 5 = 6.
    return QChar(u'0' + (remainder < 2 ? 0 : 11 - remainder));
}

} // namespace

QString Cnpj::significant(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (isDigit(c) || isUpperLetter(c))
            result.append(c);
    }
    return result;
}

bool Cnpj::fitsAt(QChar c, int position)
{
    if (position < 0 || position >= Length)
        return false;
    return isDigit(c) || (isUpperLetter(c) && position < LetterPositions);
}

QString Cnpj::checkDigits(QStringView base)
{
    if (base.size() != LetterPositions)
        return {};
    for (int i = 0; i < LetterPositions; ++i) {
        if (!fitsAt(base[i], i))
            return {};
    }
    // The first digit uses the twelve weights from 5 on (data() + 1). The second uses all thirteen
    // from 6, over the base followed by the first digit.
    static constexpr std::array<int, 13> weights = { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    QString digits(2, Qt::Uninitialized);
    digits[0] = checkDigit(base, weights.data() + 1);
    QString thirteen = base.toString() + digits[0];
    digits[1] = checkDigit(thirteen, weights.data());
    return digits;
}

bool Cnpj::isValid(QStringView cnpj)
{
    if (cnpj.size() != Length)
        return false;
    for (int i = 0; i < Length; ++i) {
        if (!fitsAt(cnpj[i], i))
            return false;
    }
    // Without this test, fourteen "0" would pass: every sum is 0, the remainder is 0, so both
    // check digits are "0".
    bool repeated = true;
    for (QChar c : cnpj)
        repeated = repeated && c == cnpj.front();
    if (repeated)
        return false;
    return checkDigits(cnpj.first(LetterPositions)) == cnpj.sliced(LetterPositions);
}

int Cnpj::filterTypedKey(QStringView text, int selected, int key)
{
    constexpr int backspace = 8;
    constexpr int enter = 13;
    if (key == backspace || key == enter)
        return key;
    if (key >= 'a' && key <= 'z')
        key = key - 'a' + 'A';
    // Keys beyond one UTF-16 unit become NUL, which no test below accepts.
    const QChar c(char16_t(key > 0 && key <= 0xFFFF ? key : 0));
    // The text holds only what this filter let in, so its length is the typed position (a
    // selection is replaced by the character).
    const int position = int(significant(text).size()) - qMax(0, selected);
    if (isDigit(c))
        return key;
    // For a field showing "12.345.678/0001" with nothing selected, the position is 12, so a letter
    // is refused.
    if (isUpperLetter(c) && position < LetterPositions)
        return key;
    return 0;
}
