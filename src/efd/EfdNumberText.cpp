/*
 * Checks and reformats EFD number texts. display works digit by digit in a fixed array, so no
 * conversion to a binary number or locale is involved and the rounding is exact on the decimal
 * digits.
 */
#include "EfdNumberText.h"

#include <array>

bool EfdNumberText::isNumber(QByteArrayView text, int integerDigits)
{
    qsizetype digits = 0;
    // Integer digits count from the first nonzero one, so "0012,5" has 2 and passes with
    // integerDigits 2; the places after the comma are never limited.
    qsizetype significant = 0;
    bool comma = false;
    for (char c : text) {
        if (c == ',') {
            if (comma)
                return false;
            comma = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        ++digits;
        if (!comma && (significant > 0 || c != '0'))
            ++significant;
    }
    // An empty text or a lone comma has no digits and fails.
    return digits > 0 && significant <= integerDigits;
}

void EfdNumberText::display(QByteArrayView number, int decimals, QString &out)
{
    const qsizetype comma = number.indexOf(',');
    QByteArrayView integer = comma < 0 ? number : number.first(comma);
    const QByteArrayView fraction = comma < 0 ? QByteArrayView() : number.sliced(comma + 1);
    while (integer.size() > 1 && integer.front() == '0')
        integer = integer.sliced(1);

    // The digits kept, integer and places, as numbers 0-9; room for a carry in front.
    constexpr int Room = 64;
    std::array<char, Room> digits {};
    const qsizetype kept = integer.size() + decimals;
    // Room must hold the carry place, every integer digit and the places.
    if (kept + 1 > Room) {
        out = QString::fromLatin1(number); // beyond any number the EFD writes
        return;
    }
    qsizetype n = 1; // digits[0] is the carry's place
    for (char c : integer)
        digits[std::size_t(n++)] = char(c - '0');
    for (int i = 0; i < decimals; ++i)
        digits[std::size_t(n++)] = i < fraction.size() ? char(fraction[i] - '0') : char(0);
    // Rounds on the first dropped place only: "9,996" with 2 places carries through every 9 into
    // digits[0], giving "10,00".
    if (fraction.size() > decimals && fraction[decimals] >= '5') {
        qsizetype at = n - 1;
        while (at >= 0 && digits[std::size_t(at)] == 9)
            digits[std::size_t(at--)] = 0;
        if (at >= 0)
            ++digits[std::size_t(at)];
    }
    // The integer digits without leading zeros (at least one), then the places.
    qsizetype first = 0;
    const qsizetype integerEnd = n - decimals;
    // Skips the carry place when no carry reached it, keeping at least one integer digit, so ",5"
    // with 2 places shows "0,50".
    while (first < integerEnd - 1 && digits[std::size_t(first)] == 0)
        ++first;
    const qsizetype integerCount = integerEnd - first;
    const qsizetype groups = (integerCount - 1) / 3;
    out.resize(integerCount + groups + (decimals > 0 ? 1 + decimals : 0));
    QChar *to = out.data();
    for (qsizetype i = first; i < integerEnd; ++i) {
        const qsizetype left = integerEnd - i; // integer digits from here to the comma
        *to++ = QChar(u'0' + digits[std::size_t(i)]);
        // A point follows each digit that has a multiple of three integer digits after it: "1234"
        // gives "1.234".
        if (left > 1 && (left - 1) % 3 == 0)
            *to++ = u'.';
    }
    if (decimals > 0) {
        *to++ = u',';
        for (qsizetype i = integerEnd; i < n; ++i)
            *to++ = QChar(u'0' + digits[std::size_t(i)]);
    }
}
