/*
 * Checks São Paulo state registrations. significant() strips text down to digits and a leading P,
 * expectedCheckDigits() computes the check digits for whichever shape the result has, and formOf()
 * compares them with the digits at their positions. The shapes never overlap: twelve characters
 * against thirteen.
 */
#include "InscricaoEstadualSP.h"

#include <array>

namespace {

constexpr int DigitCount = 12;

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

/// The last digit of the remainder by 11 of the digits weighted.
template <std::size_t N> QChar checkDigit(QStringView digits, const std::array<int, N> &weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += (digits[qsizetype(i)].unicode() - u'0') * weights[i];
    // A remainder of 10 gives the digit 0.
    return QChar(u'0' + (sum % 11) % 10);
}

constexpr std::array<int, 8> FirstWeights = { 1, 3, 4, 5, 6, 7, 8, 10 };
constexpr std::array<int, 11> SecondWeights = { 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2 };

bool isRuralShape(QStringView r)
{
    return r.size() == DigitCount + 1 && r.front() == u'P' && allDigits(r.sliced(1));
}

bool isCommonShape(QStringView r)
{
    return r.size() == DigitCount && allDigits(r);
}

} // namespace

QString InscricaoEstadualSP::significant(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            result.append(c);
        else if ((c == u'P' || c == u'p') && result.isEmpty())
            result.append(u'P');
    }
    return result;
}

QString InscricaoEstadualSP::expectedCheckDigits(QStringView r)
{
    if (isCommonShape(r)) {
        QString digits = r.toString();
        // The twelfth digit is computed with the ninth replaced by its expected value, not the one
        // given.
        digits[8] = checkDigit(r, FirstWeights);
        return QString(digits[8]) + checkDigit(digits, SecondWeights);
    }
    if (isRuralShape(r))
        return QString(checkDigit(r.sliced(1), FirstWeights));
    return {};
}

InscricaoEstadualSP::Form InscricaoEstadualSP::formOf(QStringView r)
{
    const QString expected = expectedCheckDigits(r);
    if (expected.isEmpty())
        return Form::Invalid;
    if (isCommonShape(r))
        return expected == QString(r[8]) + r[11] ? Form::Common : Form::Invalid;
    // In the rural shape the check digit stands at index 9, after the P and eight digits.
    return expected == QString(r[9]) ? Form::RuralProducer : Form::Invalid;
}
