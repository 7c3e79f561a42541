/*
 * Keeps an item's eleven texts back to back in one string. m_ends holds each column's end offset,
 * so a column spans from the previous column's end to its own.
 */
#include "StockItem.h"

#include <algorithm>

StockItem::StockItem(const std::array<QStringView, StockColumnCount> &texts)
{
    qsizetype size = 0;
    for (QStringView text : texts)
        size += text.size();
    // The string is sized once, then filled in column order, so each end is a running total: texts
    // "ab", "", "c" give ends 2, 2, 3.
    m_texts = QString(size, Qt::Uninitialized);
    QChar *out = m_texts.data();
    qsizetype end = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::copy(texts[i].begin(), texts[i].end(), out + end);
        end += texts[i].size();
        m_ends[i] = quint32(end);
    }
}

void StockItem::setText(StockColumn column, QStringView text)
{
    if (text.data() >= m_texts.constData() && text.data() < m_texts.constData() + m_texts.size()) {
        // A view into this very row (another column's text): copy it before the buffer moves.
        setText(column, text.toString());
        return;
    }
    const qsizetype begin = start(column);
    const qsizetype oldSize = end(column) - begin;
    m_texts.replace(begin, oldSize, text.data(), text.size());
    // This column's end and every later end move by the size change: replacing 3 characters with 5
    // adds 2 to each.
    const qsizetype shift = text.size() - oldSize;
    for (std::size_t i = index(column); i < m_ends.size(); ++i)
        m_ends[i] = quint32(m_ends[i] + shift);
}
