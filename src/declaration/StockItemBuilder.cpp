#include "StockItemBuilder.h"

#include "LargeBlock.h"

#include <algorithm>

namespace {

constexpr std::size_t LargePage = std::size_t(2) << 20;

/// The size of the block after one of `bytes`: double, up to the cap. A size that would be
/// mapped on its own is made whole large pages, since the mapping takes them anyway.
std::size_t grown(std::size_t bytes)
{
    const std::size_t next = std::min(bytes * 2, StockItemBuilder::MaxBlockBytes);
    if (next < LargeBlock::MappedFrom)
        return next;
    return (next + LargePage - 1) & ~(LargePage - 1);
}

} // namespace

StockItem StockItemBuilder::make(const StockItemTexts &texts)
{
    const std::size_t bytes = StockItem::recordBytes(texts);
    if (m_block.room() < bytes) {
        const std::size_t room = m_nextBlockBytes - StockTextBlock::HeaderBytes;
        if (bytes > room) {
            // Too large for the next block: one of its own, and the current one stays.
            StockTextBlock own = StockTextBlock::withRoom(bytes);
            const std::size_t offset = own.append(bytes);
            StockItem::writeRecord(own.at(offset), texts);
            return StockItem(std::move(own), offset);
        }
        m_block = StockTextBlock::withRoom(room);
        m_nextBlockBytes = grown(m_nextBlockBytes);
    }
    const std::size_t offset = m_block.append(bytes);
    StockItem::writeRecord(m_block.at(offset), texts);
    return StockItem(m_block, offset);
}
