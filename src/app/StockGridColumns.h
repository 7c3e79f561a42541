#pragma once

#include "StockColumn.h"

#include <array>
#include <cstddef>

class OrvGrade1Model;

/// Where each item column of the declaration sits in the window's grid: every column found by
/// its name once, so that a loop over a million rows does not look the names up again.
///
/// A snapshot of the grid's names when it was built: a column renamed or moved later is not
/// seen (build a new one for each operation).
class StockGridColumns
{
public:
    explicit StockGridColumns(const OrvGrade1Model &grade);

    /// The grid's column of `column`; -1 when the grid has no column of that name.
    int operator[](StockColumn column) const { return m_index[std::size_t(column)]; }
    /// By the item column's position (the order of StockColumns and of StockItemTexts).
    int at(std::size_t position) const { return m_index[position]; }

    friend bool operator==(const StockGridColumns &, const StockGridColumns &) = default;

private:
    std::array<int, StockColumnCount> m_index {};
};
