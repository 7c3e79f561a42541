#include "DateText.h"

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

// Only the full form is read: two digits for the day, two for the month, four for the year,
// separated by "/". "1/1/2025", "01/01/25" or "01-01-2025" are not dates here: the field's
// display pattern always writes the full form, so a shorter text is a typing slip, not a
// date to guess at.
std::optional<QDate> read(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    int parts[3] = { 0, 0, 0 };
    const qsizetype starts[3] = { 0, 3, 6 };
    const qsizetype lengths[3] = { 2, 2, 4 };
    for (int part = 0; part < 3; ++part) {
        for (qsizetype i = 0; i < lengths[part]; ++i) {
            const int d = digitAt(text, starts[part] + i);
            if (d < 0)
                return std::nullopt;
            parts[part] = parts[part] * 10 + d;
        }
    }
    // QDate knows the calendar: day 0, month 13, 31/04, 29/02 of a common year and the year 0
    // are all invalid.
    const QDate date(parts[2], parts[1], parts[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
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
