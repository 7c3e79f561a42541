#include "CsvTokenizer.h"

#include <QVarLengthArray>

CsvTokenizer::CsvTokenizer(QStringView text, QChar separator)
    : m_text(text)
    , m_separator(separator)
{
}

bool CsvTokenizer::next(QList<QStringView> &fields, QString &unquoted)
{
    fields.resize(0);
    unquoted.resize(0); // keeps the capacity
    m_unterminated = false;
    const qsizetype size = m_text.size();
    if (m_pos >= size)
        return false;

    const QChar *data = m_text.data();
    const auto plainEnd = [&](qsizetype i) {
        while (i < size && data[i] != m_separator && data[i] != u'\r' && data[i] != u'\n')
            ++i;
        return i;
    };
    // Where each field is; a field with quotes is in `unquoted`, which may still move while
    // it grows, so the views are made at the end.
    struct Span
    {
        qsizetype begin;
        qsizetype length;
        bool unquoted;
    };
    QVarLengthArray<Span, 16> spans;
    qsizetype i = m_pos;
    for (;;) {
        if (i < size && data[i] == u'"') {
            // A quote opens only a field's first character: the separator, line breaks and
            // doubled quotes ("" for one ") inside are text, and so is what follows the
            // closing quote up to the separator.
            const qsizetype begin = unquoted.size();
            bool closed = false;
            ++i;
            while (i < size) {
                if (data[i] == u'"') {
                    if (i + 1 < size && data[i + 1] == u'"') {
                        unquoted.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                qsizetype run = i;
                while (run < size && data[run] != u'"')
                    ++run;
                unquoted.append(data + i, run - i);
                i = run;
            }
            if (!closed) {
                m_unterminated = true;
                spans.append({ begin, unquoted.size() - begin, true });
                m_pos = size;
                break;
            }
            const qsizetype tail = plainEnd(i);
            unquoted.append(data + i, tail - i);
            spans.append({ begin, unquoted.size() - begin, true });
            i = tail;
        } else {
            const qsizetype end = plainEnd(i);
            spans.append({ i, end - i, false });
            i = end;
        }
        if (i >= size) {
            m_pos = size;
            break;
        }
        if (data[i] == m_separator) {
            ++i;
            continue;
        }
        i += (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n') ? 2 : 1;
        m_pos = i;
        break;
    }
    fields.reserve(spans.size());
    for (const Span &span : spans) {
        fields.append(span.unquoted ? QStringView(unquoted).sliced(span.begin, span.length)
                                    : QStringView(data + span.begin, span.length));
    }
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
    if (count.semicolons >= count.tabs && count.semicolons >= count.commas)
        return u';';
    return count.tabs >= count.commas ? QChar(u'\t') : QChar(u',');
}

bool CsvTokenizer::holdsFirstRecord(QStringView text)
{
    return countSeparators(text).end >= 0;
}
