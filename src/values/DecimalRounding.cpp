#include "DecimalRounding.h"

namespace ValuesDetail {

namespace {

inline bool isBlank(QChar c)
{
    return c.isSpace(); // inline and cheap for Latin-1
}

} // namespace

// Group points are accepted only in well-formed groups: a first group of one to three
// digits that does not begin with "0", then groups of exactly three. This is a safety
// choice: a text such as "2.5" or "1.23" (a decimal point typed the English way) must never
// silently read as 25 or 123, so anything that is not plainly a grouped integer is refused.
bool readDigits(QStringView text, NumberDigits &out)
{
    const QChar *p = text.data();
    const QChar *e = p + text.size();
    while (p < e && isBlank(*p))
        ++p;
    while (e > p && isBlank(e[-1]))
        --e;
    if (p == e)
        return false;

    const bool leadingMinus = *p == u'-';
    if (leadingMinus)
        ++p;
    const bool trailingMinus = e > p && e[-1] == u'-';
    if (trailingMinus)
        --e;
    if (leadingMinus && trailingMinus)
        return false;
    out.negative = leadingMinus || trailingMinus;

    char *const first = out.digits();
    char *d = first;
    const QChar *integerStart = p;
    // Leading zeros are not digits of the value (a grouped text cannot have any).
    while (p < e && *p == u'0')
        ++p;
    bool grouped = false;
    int groupLength = int(p - integerStart);
    for (; p < e; ++p) {
        const unsigned v = unsigned(p->unicode()) - u'0';
        if (v < 10u) {
            *d++ = char('0' + v);
            ++groupLength;
            continue;
        }
        if (*p != u'.')
            break;
        if (grouped ? groupLength != 3
                    : (groupLength == 0 || groupLength > 3 || *integerStart == u'0'))
            return false;
        grouped = true;
        groupLength = 0;
    }
    if (grouped && groupLength != 3)
        return false;
    const bool integerEmpty = p == integerStart;
    out.integerCount = d - first;

    bool fractionEmpty = true;
    if (p < e && *p == u',') {
        ++p;
        const QChar *fractionStart = p;
        for (; p < e; ++p) {
            const unsigned v = unsigned(p->unicode()) - u'0';
            if (v >= 10u)
                break;
            *d++ = char('0' + v);
        }
        fractionEmpty = p == fractionStart;
    }
    // Anything left over (a letter, a second comma, a minus between digits, a blank inside)
    // makes the text unreadable.
    if (p != e || (integerEmpty && fractionEmpty))
        return false;
    out.size = d - first;
    return true;
}

std::optional<UInt128> scaledMagnitude(const char *intDigits, qsizetype intCount,
    const char *fracDigits, qsizetype fracCount, int decimals, TieRule rule, UInt128 limit)
{
    UInt128 v = 0;
    if (intCount + decimals <= 18) {
        // The common case: at most 18 digits cannot overflow 64 bits, so no check per digit.
        quint64 small = 0;
        for (qsizetype i = 0; i < intCount; ++i)
            small = small * 10 + unsigned(intDigits[i] - '0');
        for (int i = 0; i < decimals; ++i)
            small = small * 10 + (i < fracCount ? unsigned(fracDigits[i] - '0') : 0u);
        v = small;
        if (v > limit)
            return std::nullopt;
    } else {
        // limit stays far below 2^120, so v * 10 + 9 never leaves the 128-bit range while
        // v <= limit is checked at every step.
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
    const UInt128 limit
        = negative ? (UInt128)(quint64(1) << 63) : (UInt128)((quint64(1) << 63) - 1);
    const auto magnitude = scaledMagnitude(
        intDigits, intCount, fracDigits, fracCount, decimals, TieRule::ToEven, limit);
    if (!magnitude)
        return std::nullopt;
    const Int128 signedValue = negative ? -(Int128)*magnitude : (Int128)*magnitude;
    return qint64(signedValue);
}

} // namespace ValuesDetail
