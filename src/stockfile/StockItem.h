#pragma once

#include "StockColumn.h"

#include <QString>
#include <QStringView>

#include <array>

/// One item row of the stock declaration: eleven texts, addressed by column.
///
/// The texts are kept one after the other in a single string: a file of a hundred thousand
/// items then costs a hundred thousand allocations, not 1.1 million, to read and to free.
class StockItem
{
public:
    StockItem() = default;
    /// A row from its eleven texts in the grid's column order.
    explicit StockItem(const std::array<QStringView, StockColumnCount> &texts);

    QString text(StockColumn column) const { return view(column).toString(); }
    /// The text without a copy; valid until the row changes or is destroyed.
    QStringView view(StockColumn column) const
    {
        const qsizetype begin = start(column);
        return QStringView(m_texts).sliced(begin, end(column) - begin);
    }
    void setText(StockColumn column, QStringView text);

    friend bool operator==(const StockItem &, const StockItem &) = default;

private:
    static constexpr std::size_t index(StockColumn column)
    {
        return static_cast<std::size_t>(column);
    }
    qsizetype start(StockColumn column) const
    {
        return column == StockColumn::Codigo ? 0 : m_ends[index(column) - 1];
    }
    qsizetype end(StockColumn column) const { return m_ends[index(column)]; }

    QString m_texts; ///< the texts in the grid's column order
    /// Where each column's text ends. 32 bits: the texts of one item stay far below 4 Gi
    /// characters (a file's line is at most 1 MB, a declaration at most 1 GB), and a file of
    /// a million items is 40 MB smaller in memory than with 64.
    std::array<quint32, StockColumnCount> m_ends {};
};
