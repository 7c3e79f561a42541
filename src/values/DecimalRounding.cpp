#include "DecimalRounding.h"

namespace ValuesDetail {

namespace {

inline bool isDigit(QChar c)
{
    return unsigned(c.unicode()) - u'0' < 10u;
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || (c.unicode() > 127 && c.isSpace());
}

/// Group points are accepted only in well-formed groups: a first group of one to three
/// digits that does not begin with "0", then groups of exactly three. This is a safety
/// choice: a text such as "2.5" or "1.23" (a decimal point typed the English way) must never
/// silently read as 25 or 123, so anything that is not plainly a grouped integer is refused.
bool wellGrouped(QStringView integerPart)
{
    const qsizetype firstPoint = integerPart.indexOf(u'.');
    if (firstPoint < 0)
        return true;
    if (firstPoint == 0 || firstPoint > 3 || integerPart.front() == u'0')
        return false;
    qsizetype i = firstPoint;
    const qsizetype n = integerPart.size();
    while (i < n) {
        // integerPart[i] is a point: exactly three digits must follow it.
        if (i + 4 > n)
            return false;
        if (!isDigit(integerPart[i + 1]) || !isDigit(integerPart[i + 2])
            || !isDigit(integerPart[i + 3]))
            return false;
        i += 4;
        if (i < n && integerPart[i] != u'.')
            return false;
    }
    return true;
}

} // namespace

std::optional<NumberScan> scanNumber(QStringView text)
{
    const QChar *p = text.data();
    const QChar *e = p + text.size();
    while (p < e && isBlank(*p))
        ++p;
    while (e > p && isBlank(e[-1]))
        --e;
    if (p == e)
        return std::nullopt;

    NumberScan scan;
    const bool leadingMinus = *p == u'-';
    if (leadingMinus)
        ++p;
    const bool trailingMinus = e > p && e[-1] == u'-';
    if (trailingMinus)
        --e;
    if (leadingMinus && trailingMinus)
        return std::nullopt;
    scan.negative = leadingMinus || trailingMinus;

    const QChar *integerStart = p;
    while (p < e && (isDigit(*p) || *p == u'.'))
        ++p;
    scan.integerPart = QStringView(integerStart, p);
    if (p < e && *p == u',') {
        ++p;
        const QChar *fractionStart = p;
        while (p < e && isDigit(*p))
            ++p;
        scan.fractionPart = QStringView(fractionStart, p);
    }
    // Anything left over (a letter, a second comma, a minus between digits, a blank inside)
    // makes the text unreadable.
    if (p != e)
        return std::nullopt;
    if (scan.integerPart.isEmpty() && scan.fractionPart.isEmpty())
        return std::nullopt;
    if (!wellGrouped(scan.integerPart))
        return std::nullopt;
    return scan;
}

void collectDigits(const NumberScan &scan, DigitBuffer &out)
{
    out.digits.clear();
    out.digits.reserve(scan.integerPart.size() + scan.fractionPart.size() + 1);
    bool leading = true;
    for (QChar c : scan.integerPart) {
        if (c == u'.')
            continue;
        if (leading && c == u'0')
            continue;
        leading = false;
        out.digits.append(char(c.unicode()));
    }
    out.integerCount = out.digits.size();
    for (QChar c : scan.fractionPart)
        out.digits.append(char(c.unicode()));
}

std::optional<UInt128> scaledMagnitude(const char *intDigits, qsizetype intCount,
                                                 const char *fracDigits, qsizetype fracCount,
                                                 int decimals, TieRule rule,
                                                 UInt128 limit)
{
    // limit stays far below 2^120, so v * 10 + 9 never leaves the 128-bit range while
    // v <= limit is checked at every step.
    UInt128 v = 0;
    for (qsizetype i = 0; i < intCount; ++i) {
        v = v * 10 + unsigned(intDigits[i] - '0');
        if (v > limit)
            return std::nullopt;
    }
    for (int i = 0; i < decimals; ++i) {
        v = v * 10 + (i < fracCount ? unsigned(fracDigits[i] - '0') : 0u);
        if (v > limit)
            return std::nullopt;
    }
    if (fracCount > decimals) {
        const char first = fracDigits[decimals];
        bool up = false;
        if (first > '5') {
            up = true;
        } else if (first == '5') {
            bool beyondHalf = false;
            for (qsizetype i = decimals + 1; i < fracCount; ++i) {
                if (fracDigits[i] != '0') {
                    beyondHalf = true;
                    break;
                }
            }
            up = beyondHalf || rule == TieRule::AwayFromZero || (v & 1) != 0;
        }
        if (up) {
            ++v;
            if (v > limit)
                return std::nullopt;
        }
    }
    return v;
}

std::optional<qint64> scaledToInt64(bool negative, const char *intDigits, qsizetype intCount,
                                    const char *fracDigits, qsizetype fracCount, int decimals)
{
    const UInt128 limit = negative ? (UInt128)(quint64(1) << 63)
                                             : (UInt128)((quint64(1) << 63) - 1);
    const auto magnitude = scaledMagnitude(intDigits, intCount, fracDigits, fracCount, decimals,
                                           TieRule::ToEven, limit);
    if (!magnitude)
        return std::nullopt;
    const Int128 signedValue = negative ? -(Int128)*magnitude : (Int128)*magnitude;
    return qint64(signedValue);
}

} // namespace ValuesDetail
