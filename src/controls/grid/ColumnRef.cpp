/*
 * An int is always an index. A text becomes an index only when NumberText reads it as a number;
 * otherwise isIndex stays false and the index stays -1.
 */
#include "ColumnRef.h"

#include "NumberText.h"

#include <limits>

ColumnRef::ColumnRef(int index)
    : m_index(index)
    , m_isIndex(true)
{
}

ColumnRef::ColumnRef(const QString &text)
    : m_text(text)
{
    const std::optional<DecimalText> number = NumberText::read(text);
    if (!number)
        return;
    m_isIndex = true;
    // A fraction rounds to the nearest index, ties to even, as the number reading does.
    if (const std::optional<qint32> index = NumberText::readLong(text))
        m_index = *index;
    else
        m_index
            = number->negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

ColumnRef::ColumnRef(const char *text)
    : ColumnRef(QString::fromUtf8(text))
{
}

QString ColumnRef::text() const
{
    // An index built from a text keeps that text, so "1,0" reports as given and not as "1".
    if (!m_isIndex || !m_text.isNull())
        return m_text;
    return QString::number(m_index);
}
