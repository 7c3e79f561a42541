#pragma once

#include "StockColumn.h"

#include <QStringView>
#include <QtGlobal>

#include <array>

/// One item's texts in the grid's column order, as views that another object owns.
using StockItemTexts = std::array<QStringView, StockColumnCount>;

/// The items of a declaration, handed over one at a time (by the window's grid, or by a
/// declaration in memory), so that a writer need not copy them all first.
class StockItemSource
{
public:
    virtual ~StockItemSource() = default;

    virtual qsizetype count() const = 0;
    /// The texts of item `index` (from 0, below count()); valid until the next call.
    virtual const StockItemTexts &item(qsizetype index) = 0;
};
