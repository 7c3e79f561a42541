#include "DateText.h"

#include <array>

namespace DateText {

namespace {

inline int digitAt(QStringView text, qsizetype i)
{
    const unsigned d = unsigned(text[i].unicode()) - u'0';
    return d < 10u ? int(d) : -1;
}

/// text[from, from + length) clipped to the text: a short text gives what it has.
QStringView clipped(QStringView text, qsizetype from, qsizetype length)
{
    if (from >= text.size())
        return {};
    return text.sliced(from, qMin(length, text.size() - from));
}

void appendQuotedPiece(QString &out, QStringView piece)
{
    // An apostrophe inside the text would end the SQL string early: it is doubled, as SQL
    // writes it. A real date text never holds one.
    for (QChar c : piece) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
}

} // namespace

namespace {

/// The day, month and year of "dd/mm/" followed by `yearDigits` digits (blanks around it
/// allowed); nullopt for any other shape. The calendar is not checked here.
std::optional<std::array<int, 3>> readParts(QStringView text, qsizetype yearDigits)
{
    text = text.trimmed();
    if (text.size() != 6 + yearDigits || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    std::array<int, 3> parts = { 0, 0, 0 };
    const qsizetype starts[3] = { 0, 3, 6 };
    const qsizetype lengths[3] = { 2, 2, yearDigits };
    for (int part = 0; part < 3; ++part) {
        for (qsizetype i = 0; i < lengths[part]; ++i) {
            const int d = digitAt(text, starts[part] + i);
            if (d < 0)
                return std::nullopt;
            parts[part] = parts[part] * 10 + d;
        }
    }
    return parts;
}

std::optional<QDate> validDate(int year, int month, int day)
{
    // QDate knows the calendar: day 0, month 13, 31/04, 29/02 of a common year and the year 0
    // are all invalid.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// Only the full form is read: two digits for the day, two for the month, four for the year,
// separated by "/". "1/1/2025", "01/01/25" or "01-01-2025" are not dates here: the field's
// display pattern always writes the full form, so a shorter text is a typing slip, not a
// date to guess at.
std::optional<QDate> read(QStringView text)
{
    const std::optional<std::array<int, 3>> parts = readParts(text, 4);
    if (!parts)
        return std::nullopt;
    return validDate((*parts)[2], (*parts)[1], (*parts)[0]);
}

std::optional<QDate> readTwoDigitYear(QStringView text)
{
    const std::optional<std::array<int, 3>> parts = readParts(text, 2);
    if (!parts)
        return std::nullopt;
    const int yy = (*parts)[2];
    return validDate(yy < 30 ? 2000 + yy : 1900 + yy, (*parts)[1], (*parts)[0]);
}

QString quoted(QStringView text)
{
    const QStringView year = text.size() >= 4 ? text.sliced(text.size() - 4) : text;
    const QStringView month = clipped(text, 3, 2);
    const QStringView day = clipped(text, 0, 2);
    QString out;
    out.reserve(year.size() + month.size() + day.size() + 4);
    out += u'\'';
    appendQuotedPiece(out, year);
    out += u'/';
    appendQuotedPiece(out, month);
    out += u'/';
    appendQuotedPiece(out, day);
    out += u'\'';
    return out;
}

} // namespace DateText
