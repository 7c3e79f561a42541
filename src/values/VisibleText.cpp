/*
 * Makes outside texts showable in messages. forEachCodePoint walks a text by code points,
 * isInvisible classifies each one by Unicode category, and shown, quoted and character replace
 * each invisible one by its "<U+...>" name. fromUtf8 decodes bytes and keeps a leading byte order
 * mark, so that it too can be named.
 */
#include "VisibleText.h"

#include <QChar>
#include <QStringDecoder>

namespace {

/// Calls `each` with every code point of the text (a lone surrogate as itself) and the
/// number of UTF-16 units it takes; stops when `each` returns false.
template <typename Each> void forEachCodePoint(QStringView text, Each each)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        // A high surrogate counts as a pair only when a low one follows. Otherwise each half goes
        // out alone, and isInvisible then finds it in the surrogate category.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (!each(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), 2))
                return;
            i += 2;
        } else {
            if (!each(char32_t(unit), 1))
                return;
            ++i;
        }
    }
}

} // namespace

bool VisibleText::isInvisible(char32_t c)
{
    // The plain blank is in Separator_Space too; without this check every space would be named.
    if (c == u' ')
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString VisibleText::name(char32_t c)
{
    // The name is padded to at least four hex digits: U+A0 gives "<U+00A0>", and U+1D173 keeps all
    // five of its digits.
    return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString VisibleText::shown(QStringView text)
{
    // A text with no invisible character is returned as it is.
    if (!firstInvisible(text))
        return text.toString();
    QString out;
    out.reserve(text.size() + 16);
    qsizetype at = 0;
    // at tracks the UTF-16 offset, so a visible surrogate pair is copied as both of its units.
    forEachCodePoint(text, [&](char32_t c, qsizetype units) {
        if (isInvisible(c))
            out += name(c);
        else
            out += text.sliced(at, units);
        at += units;
        return true;
    });
    return out;
}

QString VisibleText::quoted(QStringView text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return u'"' + shown(text) + u'"';
    // The cut counts UTF-16 units. If the last unit kept is a high surrogate, the cut steps back
    // one, so with maxLength 40 and a pair at indexes 39 and 40, only 39 units are kept.
    qsizetype cut = maxLength;
    if (cut > 0 && QChar::isHighSurrogate(text[cut - 1].unicode()))
        --cut; // not between the two halves of one character
    return u'"' + shown(text.first(cut)) + QStringLiteral("…\"");
}

std::optional<char32_t> VisibleText::firstInvisible(QStringView text)
{
    std::optional<char32_t> found;
    forEachCodePoint(text, [&found](char32_t c, qsizetype) {
        if (isInvisible(c))
            found = c;
        // Returning false once a character is found stops the walk at the first invisible one.
        return !found;
    });
    return found;
}

QString VisibleText::character(char32_t c)
{
    if (isInvisible(c))
        return name(c);
    return u'"' + QString::fromUcs4(&c, 1) + u'"';
}

QString VisibleText::fromUtf8(QByteArrayView bytes)
{
    // ConvertInitialBom keeps a leading byte order mark as U+FEFF in the result instead of
    // dropping it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
