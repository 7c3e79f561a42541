#include "DisplayPattern.h"

#include "DecimalRounding.h"

#include <QVarLengthArray>

#include <cstring>

namespace {

/// `out` becomes a copy of `text` (which must not point into it), in its own capacity.
void assignView(QString &out, QStringView text)
{
    if (text.isNull()) {
        out = QString();
        return;
    }
    out.resize(text.size());
    if (!text.isEmpty())
        std::memcpy(reinterpret_cast<char16_t *>(out.data()), text.utf16(),
            std::size_t(text.size()) * sizeof(char16_t));
}

struct RawElement
{
    enum Kind : unsigned char { Zero, Hash, Literal, Comma } kind;
    QChar literal;
};

} // namespace

DisplayPattern::DisplayPattern(QStringView pattern)
    : m_pattern(pattern.toString())
    , m_blank(pattern.trimmed().isEmpty())
{
    if (m_blank)
        return;

    QVarLengthArray<RawElement, 32> integerPart;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        RawElement element { RawElement::Literal, c };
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
            m_fractionPart.append(Element { element.kind == RawElement::Zero ? Element::Zero
                    : element.kind == RawElement::Hash                       ? Element::Hash
                                                                             : Element::Literal,
                element.literal });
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
                Element { e.kind == RawElement::Zero ? Element::Zero : Element::Hash, QChar() });
            break;
        case RawElement::Comma:
            if (positionsSeen > 0 && positionsSeen < totalPositions)
                m_grouping = true;
            else
                m_integerPart.append(Element { Element::Literal, e.literal });
            break;
        case RawElement::Literal:
            m_integerPart.append(Element { Element::Literal, e.literal });
            break;
        }
    }
    m_integerPositions = totalPositions;

    // Trailing zeros of the fraction may be dropped only from the "#" positions right of the
    // last "0" position.
    qsizetype index = 0;
    for (const Element &e : std::as_const(m_fractionPart)) {
        if (e.kind == Element::Literal)
            continue;
        ++index;
        if (e.kind == Element::Zero)
            m_minFractionDigits = index;
    }

    // The common shape, "#" then "0" positions on each side of the point and no literal, is
    // laid out by a direct path; everything else by the general one.
    bool simple = m_integerPositions > 0;
    bool seenZero = false;
    for (const Element &e : std::as_const(m_integerPart)) {
        if (e.kind == Element::Literal || (e.kind == Element::Hash && seenZero))
            simple = false;
        if (e.kind == Element::Zero) {
            seenZero = true;
            ++m_minIntegerDigits;
        }
    }
    bool seenHash = false;
    for (const Element &e : std::as_const(m_fractionPart)) {
        if (e.kind == Element::Literal || (e.kind == Element::Zero && seenHash))
            simple = false;
        if (e.kind == Element::Hash)
            seenHash = true;
    }
    m_simple = simple;
}

QString DisplayPattern::format(QStringView text, QStringView pattern)
{
    return DisplayPattern(pattern).apply(text);
}

bool DisplayPattern::isShownForm(QStringView text, bool minus) const
{
    // Only the simple shape with one "0" before the point and only "0" after it: a shown
    // number then has no leading zero, every group point and exactly the fraction digits.
    if (m_blank || !m_simple || m_minIntegerDigits != 1
        || m_minFractionDigits != m_fractionPositions)
        return false;
    const char16_t *p = text.utf16();
    const char16_t *const e = p + text.size();
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const bool negative = minus && p != e && *p == u'-';
    if (negative)
        ++p;
    if (p == e || !isDigit(*p))
        return false;
    bool zero = *p == u'0';
    if (zero) {
        ++p; // "0" alone: a zero integer part
    } else {
        qsizetype group = 0;
        while (p != e && isDigit(*p)) {
            ++p;
            ++group;
        }
        if (m_grouping) {
            if (group > 3)
                return false;
            while (p != e && *p == u'.') {
                if (e - p < 4 || !isDigit(p[1]) || !isDigit(p[2]) || !isDigit(p[3]))
                    return false;
                p += 4;
            }
        }
    }
    if (m_fractionPositions > 0) {
        if (e - p != 1 + m_fractionPositions || *p != u',')
            return false;
        for (++p; p != e; ++p) {
            if (!isDigit(*p))
                return false;
            zero = zero && *p == u'0';
        }
    }
    // A value that shows as zero shows no minus.
    return p == e && !(negative && zero);
}

QString DisplayPattern::apply(QStringView text) const
{
    QString out;
    apply(text, out);
    return out;
}

void DisplayPattern::apply(QStringView text, QString &out) const
{
    if (m_blank) {
        assignView(out, text);
        return;
    }
    ValuesDetail::NumberDigits number(text, m_fractionPositions);
    if (!ValuesDetail::readDigits(text, number)) {
        assignView(out, text);
        return;
    }

    // Lay the digits out in place as [carry][integer digits][exactly F fraction digits].
    char *w = number.digits() - 1;
    w[0] = '0';
    const qsizetype numberFractionCount = number.size - number.integerCount;
    qsizetype integerCount = number.integerCount;
    char *fraction = w + 1 + integerCount;
    const bool roundUp
        = numberFractionCount > m_fractionPositions && fraction[m_fractionPositions] >= '5';
    for (qsizetype i = numberFractionCount; i < m_fractionPositions; ++i)
        fraction[i] = '0';

    // Half away from zero: the sign plays no part, only the first dropped digit counts.
    const char *integerDigits = w + 1;
    if (roundUp) {
        qsizetype i = integerCount + m_fractionPositions;
        while (i > 0 && w[i] == '9')
            w[i--] = '0';
        ++w[i]; // i == 0 only when every digit was a nine (or there were none)
        if (i == 0) {
            integerDigits = w;
            ++integerCount;
        }
    }
    const char *fractionDigits = integerDigits + integerCount;

    // The integer digits carry no leading zero, so the value is zero only without them.
    bool allZero = integerCount == 0;
    for (qsizetype i = 0; allZero && i < m_fractionPositions; ++i)
        allZero = fractionDigits[i] == '0';
    const bool negative = number.negative && !allZero;

    // "#" positions after the point drop trailing zeros; the separator only precedes digits.
    qsizetype shownFraction = m_fractionPositions;
    while (shownFraction > m_minFractionDigits && fractionDigits[shownFraction - 1] == '0')
        --shownFraction;

    if (m_simple)
        applySimple(negative, integerDigits, integerCount, fractionDigits, shownFraction, out);
    else
        applyGeneral(negative, integerDigits, integerCount, fractionDigits, shownFraction, out);
}

void DisplayPattern::applySimple(bool negative, const char *integerDigits, qsizetype integerCount,
    const char *fractionDigits, qsizetype shownFraction, QString &out) const
{
    // Hashes then zeros before the point: every integer digit is shown, padded with zeros on
    // the left up to the number of "0" positions, grouped by three when asked.
    const qsizetype shownInteger = qMax(integerCount, m_minIntegerDigits);
    const qsizetype padding = shownInteger - integerCount;
    const qsizetype groupPoints = m_grouping && shownInteger > 0 ? (shownInteger - 1) / 3 : 0;
    const qsizetype length = (negative ? 1 : 0) + shownInteger + groupPoints
        + (shownFraction > 0 ? 1 + shownFraction : 0);
    out.resize(length); // within its capacity when the string is reused
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    if (negative)
        *o++ = u'-';
    if (groupPoints > 0 && padding == 0) {
        // The usual money case: a first group of one to three digits, then ".ddd" groups.
        const char *digit = integerDigits;
        for (qsizetype k = shownInteger - 3 * groupPoints; k > 0; --k)
            *o++ = char16_t(*digit++);
        for (qsizetype g = 0; g < groupPoints; ++g) {
            o[0] = u'.';
            o[1] = char16_t(digit[0]);
            o[2] = char16_t(digit[1]);
            o[3] = char16_t(digit[2]);
            o += 4;
            digit += 3;
        }
    } else {
        // Digits left before the next group point.
        qsizetype untilPoint = groupPoints > 0 ? shownInteger - 3 * groupPoints : shownInteger + 1;
        for (qsizetype k = 0; k < shownInteger; ++k) {
            if (untilPoint == 0) {
                *o++ = u'.';
                untilPoint = 3;
            }
            *o++ = k < padding ? u'0' : char16_t(integerDigits[k - padding]);
            --untilPoint;
        }
    }
    if (shownFraction > 0) {
        *o++ = u',';
        for (qsizetype k = 0; k < shownFraction; ++k)
            *o++ = char16_t(fractionDigits[k]);
    }
}

void DisplayPattern::applyGeneral(bool negative, const char *integerDigits, qsizetype integerCount,
    const char *fractionDigits, qsizetype shownFraction, QString &out) const
{
    // The integer part is written right to left, ending at integerEnd; its length bound:
    // every element, every surplus digit, and a group point per three digits.
    const qsizetype integerBound
        = m_integerPart.size() + integerCount + (integerCount + m_integerPositions) / 3 + 1;
    const qsizetype integerEnd = 1 + integerBound;
    ValuesDetail::ScratchBuffer<char16_t, 128> scratch(integerEnd + 1 + m_fractionPart.size());
    char16_t *o = scratch.data();

    qsizetype pos = integerEnd;
    qsizetype digitsWritten = 0; // for the group points
    auto putDigit = [&](char digit) {
        if (m_grouping && digitsWritten > 0 && digitsWritten % 3 == 0)
            o[--pos] = u'.';
        o[--pos] = char16_t(digit);
        ++digitsWritten;
    };

    qsizetype consumed = 0; // integer digits placed so far, from the right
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
            o[--pos] = element.literal.unicode();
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

    qsizetype end = integerEnd;
    if (shownFraction > 0)
        o[end++] = u',';
    qsizetype index = 0;
    for (const Element &element : m_fractionPart) {
        if (element.kind == Element::Literal) {
            o[end++] = element.literal.unicode();
            continue;
        }
        if (index < shownFraction)
            o[end++] = char16_t(fractionDigits[index]);
        ++index;
    }
    assignView(out, QStringView(o + begin, end - begin));
}
