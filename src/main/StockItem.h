/*
 * Holds one item row as a fixed array of texts, one per StockColumn, addressed by the column's
 * enum value. Equality compares every text.
 */
#pragma once

#include "StockColumn.h"

#include <QString>

#include <array>

/// One item row of the stock declaration: eleven texts, addressed by column.
class StockItem
{
public:
    StockItem() = default;

    const QString &text(StockColumn column) const { return m_texts[index(column)]; }
    void setText(StockColumn column, const QString &text) { m_texts[index(column)] = text; }
    QString &operator[](StockColumn column) { return m_texts[index(column)]; }
    const QString &operator[](StockColumn column) const { return m_texts[index(column)]; }

    friend bool operator==(const StockItem &, const StockItem &) = default;

private:
    // The enum's value is the slot, so each StockColumn must be below StockColumnCount.
    static constexpr std::size_t index(StockColumn column) { return static_cast<std::size_t>(column); }

    std::array<QString, StockColumnCount> m_texts;
};
