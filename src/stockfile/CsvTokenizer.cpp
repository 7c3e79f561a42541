/*
 * Splits delimited text into records, one per call to next(), which resumes at the stored
 * position, cuts fields at the separator outside quotes, and stops after the first line break
 * outside quotes. A field opened by a quote runs to its closing quote, and a doubled quote inside
 * stands for one quote. detectSeparator and holdsFirstRecord look only at the text before the
 * first unquoted line break, both through countSeparators.
 */
#include "CsvTokenizer.h"

CsvTokenizer::CsvTokenizer(QStringView text, QChar separator)
    : m_text(text)
    , m_separator(separator)
{
}

bool CsvTokenizer::next(QList<QString> &fields)
{
    fields.resize(0);
    m_unterminated = false;
    const qsizetype size = m_text.size();
    // The result is false only once the position has reached the end. Text ending in a line break
    // therefore yields no extra empty record, while a blank line yields one empty field.
    if (m_pos >= size)
        return false;

    const QChar *data = m_text.data();
    QString field;
    bool quoted = false;
    qsizetype plainStart = m_pos; // start of the unquoted run not yet copied into `field`
    qsizetype i = m_pos;
    // Unquoted characters only advance i. A whole plain run is copied in one append when a
    // separator, a line break or the end closes it.
    const auto flushPlain = [&](qsizetype end) {
        if (end > plainStart)
            field.append(data + plainStart, end - plainStart);
    };
    while (i < size) {
        const QChar c = data[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < size && data[i + 1] == u'"') {
                    field.append(u'"');
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                plainStart = i;
                continue;
            }
            field.append(c);
            ++i;
            continue;
        }
        if (c == m_separator) {
            flushPlain(i);
            fields.append(std::move(field));
            field = QString();
            ++i;
            plainStart = i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            flushPlain(i);
            fields.append(std::move(field));
            // CR LF counts as one break, and a lone CR or LF ends the record too. With ';', the
            // text `a;"b""c"` followed by CR LF gives "a" and `b"c`, and the position moves past
            // both CR and LF.
            i += (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ? 2 : 1;
            m_pos = i;
            return true;
        }
        // Quoting starts only at the very start of a field. In `ab"c` the quote is kept as plain
        // text, as is a quote after a closed quoted part that left text.
        if (c == u'"' && i == plainStart && field.isEmpty()) {
            quoted = true; // a quote opening the field
            ++i;
            continue;
        }
        ++i;
    }
    // When the text ends inside quotes, the last field keeps everything after the opening quote,
    // line breaks included, and m_unterminated tells the caller.
    if (quoted)
        m_unterminated = true;
    else
        flushPlain(i);
    fields.append(std::move(field));
    m_pos = size;
    return true;
}

namespace {

/// The separators counted outside quotes up to the first line break; `end` receives the
/// index of that break (-1: none).
struct SeparatorCount
{
    int semicolons = 0;
    int tabs = 0;
    int commas = 0;
    qsizetype end = -1;
};

SeparatorCount countSeparators(QStringView text)
{
    SeparatorCount count;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            // Every quote flips the state, so a doubled quote flips it twice and leaves it as it
            // was.
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'\r' || c == u'\n') {
            count.end = i;
            break;
        }
        if (c == u';')
            ++count.semicolons;
        else if (c == u'\t')
            ++count.tabs;
        else if (c == u',')
            ++count.commas;
    }
    return count;
}

} // namespace

QChar CsvTokenizer::detectSeparator(QStringView text)
{
    const SeparatorCount count = countSeparators(text);
    // Ties go to ';', then to tab. For example, "a,b;c" counts one semicolon and one comma and
    // gives ';', and a line with no separators at all also gives ';'.
    if (count.semicolons >= count.tabs && count.semicolons >= count.commas)
        return u';';
    return count.tabs >= count.commas ? QChar(u'\t') : QChar(u',');
}

bool CsvTokenizer::holdsFirstRecord(QStringView text)
{
    // True once an unquoted line break exists, that is when the first record stands complete in
    // the text.
    return countSeparators(text).end >= 0;
}
