#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

/// Splits CSV text into records of fields by the usual rules: a field in double quotes may
/// hold the separator, line breaks and doubled quotes ("" for one "); records end at CR LF,
/// LF or CR outside quotes. Text after a closing quote up to the separator is kept.
class CsvTokenizer
{
public:
    CsvTokenizer(QStringView text, QChar separator);

    /// The next record's fields into `fields` (replacing what it held); false at the end.
    /// A blank line gives one empty field. A field is a view of the text, or, when it starts
    /// with a quote, of `unquoted`, which receives the fields without their quotes: no
    /// string is made per field. The views are valid until the next call.
    bool next(QList<QStringView> &fields, QString &unquoted);
    /// The last record read ended inside a quoted field (at the end of the text).
    bool unterminatedQuote() const { return m_unterminated; }
    /// Where the next record starts in the text.
    qsizetype position() const { return m_pos; }

    /// ";", tab or ",": the one found most often outside quotes in the first record (";"
    /// when none is found, or on a tie with it; tab before ",").
    static QChar detectSeparator(QStringView text);
    /// Whether the text holds the whole of the first record that detectSeparator reads (a
    /// line break outside quotes), so that more text after it cannot change the answer.
    static bool holdsFirstRecord(QStringView text);

private:
    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    bool m_unterminated = false;
};
