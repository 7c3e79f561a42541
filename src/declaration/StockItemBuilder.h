#pragma once

#include "StockItem.h"
#include "StockItemSource.h"
#include "StockTextBlock.h"

#include <cstddef>

/// Makes many items into shared blocks: a list of a million rows then costs a few dozen
/// allocations of a few megabytes (mapped with large pages) instead of a million small
/// ones, and the pages first touched are a few hundred instead of tens of thousands.
///
/// Blocks grow geometrically, so that a list of three items costs a few kilobytes. The
/// items hold their blocks: they outlive the builder, and a block goes once its last item
/// does. One thread uses a builder; its items may go anywhere.
///
///     StockItemBuilder builder;
///     for (...)
///         items.append(builder.make(texts));
class StockItemBuilder
{
public:
    /// The first block, header included.
    static constexpr std::size_t FirstBlockBytes = std::size_t(64) << 10;
    /// The largest block taken for many records (two large pages); a record that does not fit
    /// in one gets a block of its own.
    static constexpr std::size_t MaxBlockBytes = std::size_t(4) << 20;

    /// An item of `texts` (copied), in the current block or in a new one.
    StockItem make(const StockItemTexts &texts);

private:
    StockTextBlock m_block;
    std::size_t m_nextBlockBytes = FirstBlockBytes;
};
