#include "DisplayPattern.h"

#include "DecimalRounding.h"

#include <QVarLengthArray>

namespace {

struct RawElement
{
    enum Kind : unsigned char { Zero, Hash, Literal, Comma } kind;
    QChar literal;
};

} // namespace

DisplayPattern::DisplayPattern(QStringView pattern)
    : m_pattern(pattern.toString()),
      m_blank(pattern.trimmed().isEmpty())
{
    if (m_blank)
        return;

    QVarLengthArray<RawElement, 32> integerPart;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        RawElement element{RawElement::Literal, c};
        if (c == u'\\' && i + 1 < n) {
            element.literal = pattern[++i];
        } else if (c == u'0') {
            element.kind = RawElement::Zero;
        } else if (c == u'#') {
            element.kind = RawElement::Hash;
        } else if (c == u'.' && !m_hasPoint) {
            m_hasPoint = true;
            continue;
        } else if (c == u',' && !m_hasPoint) {
            element.kind = RawElement::Comma;
        }

        if (m_hasPoint) {
            if (element.kind == RawElement::Zero || element.kind == RawElement::Hash)
                ++m_fractionPositions;
            m_fractionPart.append(Element{element.kind == RawElement::Zero   ? Element::Zero
                                          : element.kind == RawElement::Hash ? Element::Hash
                                                                             : Element::Literal,
                                          element.literal});
        } else {
            integerPart.append(element);
        }
    }

    // A "," with integer digit positions on both sides asks for grouping; elsewhere it is
    // shown as written.
    qsizetype positionsSeen = 0;
    qsizetype totalPositions = 0;
    for (const RawElement &e : integerPart)
        if (e.kind == RawElement::Zero || e.kind == RawElement::Hash)
            ++totalPositions;
    for (const RawElement &e : integerPart) {
        switch (e.kind) {
        case RawElement::Zero:
        case RawElement::Hash:
            ++positionsSeen;
            m_integerPart.append(
                Element{e.kind == RawElement::Zero ? Element::Zero : Element::Hash, QChar()});
            break;
        case RawElement::Comma:
            if (positionsSeen > 0 && positionsSeen < totalPositions)
                m_grouping = true;
            else
                m_integerPart.append(Element{Element::Literal, e.literal});
            break;
        case RawElement::Literal:
            m_integerPart.append(Element{Element::Literal, e.literal});
            break;
        }
    }
    m_integerPositions = totalPositions;
}

QString DisplayPattern::format(QStringView text, QStringView pattern)
{
    return DisplayPattern(pattern).apply(text);
}

QString DisplayPattern::apply(QStringView text) const
{
    if (m_blank)
        return text.toString();
    const auto scan = ValuesDetail::scanNumber(text);
    if (!scan)
        return text.toString();

    ValuesDetail::DigitBuffer number;
    ValuesDetail::collectDigits(*scan, number);
    const qsizetype numberFractionCount = number.digits.size() - number.integerCount;
    const char *numberFraction = number.digits.constData() + number.integerCount;

    // work[0] takes a carry out of the leftmost digit; then the integer digits, then exactly
    // as many fraction digits as the pattern shows.
    QVarLengthArray<char, 64> work(1 + number.integerCount + m_fractionPositions);
    char *w = work.data();
    w[0] = '0';
    for (qsizetype i = 0; i < number.integerCount; ++i)
        w[1 + i] = number.digits[i];
    for (qsizetype i = 0; i < m_fractionPositions; ++i)
        w[1 + number.integerCount + i] = i < numberFractionCount ? numberFraction[i] : '0';

    // Half away from zero: the sign plays no part, only the first dropped digit counts.
    qsizetype start = 1;
    qsizetype integerCount = number.integerCount;
    if (numberFractionCount > m_fractionPositions
        && numberFraction[m_fractionPositions] >= '5') {
        qsizetype i = work.size() - 1;
        while (i > 0 && w[i] == '9')
            w[i--] = '0';
        ++w[i]; // i == 0 only when every digit was a nine (or there were none)
        if (i == 0) {
            start = 0;
            ++integerCount;
        }
    }
    const char *integerDigits = w + start;
    const char *fractionDigits = integerDigits + integerCount;

    bool allZero = true;
    for (const char *p = integerDigits; p < fractionDigits + m_fractionPositions; ++p) {
        if (*p != '0') {
            allZero = false;
            break;
        }
    }
    const bool negative = scan->negative && !allZero;

    // The integer part is written right to left, ending at integerEnd; its length bound:
    // every element, every surplus digit, and a group point per three digits.
    const qsizetype integerBound = m_integerPart.size() + integerCount
                                   + (integerCount + m_integerPositions) / 3 + 1;
    const qsizetype integerEnd = 1 + integerBound;
    QVarLengthArray<QChar, 128> out(integerEnd + 1 + m_fractionPart.size());
    QChar *o = out.data();

    qsizetype pos = integerEnd;
    qsizetype digitsWritten = 0; // for the group points
    auto putDigit = [&](char digit) {
        if (m_grouping && digitsWritten > 0 && digitsWritten % 3 == 0)
            o[--pos] = u'.';
        o[--pos] = QChar(char16_t(digit));
        ++digitsWritten;
    };

    qsizetype consumed = 0;     // integer digits placed so far, from the right
    qsizetype positionIndex = 0; // digit positions met so far, from the right
    if (m_integerPositions == 0) {
        // No integer position at all: the digits stand just left of the point rather than
        // vanish.
        while (consumed < integerCount)
            putDigit(integerDigits[integerCount - 1 - consumed++]);
    }
    for (qsizetype e = m_integerPart.size() - 1; e >= 0; --e) {
        const Element &element = m_integerPart[e];
        if (element.kind == Element::Literal) {
            o[--pos] = element.literal;
            continue;
        }
        const bool leftmost = ++positionIndex == m_integerPositions;
        if (consumed < integerCount) {
            putDigit(integerDigits[integerCount - 1 - consumed++]);
            if (leftmost) {
                while (consumed < integerCount)
                    putDigit(integerDigits[integerCount - 1 - consumed++]);
            }
        } else if (element.kind == Element::Zero) {
            putDigit('0');
        }
    }
    if (negative)
        o[--pos] = u'-';
    const qsizetype begin = pos;

    // Fraction: "#" positions drop trailing zeros; the separator only precedes digits.
    qsizetype shown = m_fractionPositions;
    {
        qsizetype index = m_fractionPositions;
        for (qsizetype e = m_fractionPart.size() - 1; e >= 0 && shown > 0; --e) {
            const Element &element = m_fractionPart[e];
            if (element.kind == Element::Literal)
                continue;
            --index;
            if (element.kind == Element::Zero || fractionDigits[index] != '0')
                break;
            shown = index;
        }
    }
    qsizetype end = integerEnd;
    if (shown > 0)
        o[end++] = u',';
    qsizetype index = 0;
    for (const Element &element : m_fractionPart) {
        if (element.kind == Element::Literal) {
            o[end++] = element.literal;
            continue;
        }
        if (index < shown)
            o[end++] = QChar(char16_t(fractionDigits[index]));
        ++index;
    }
    return QString(o + begin, end - begin);
}
