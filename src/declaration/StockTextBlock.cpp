#include "StockTextBlock.h"

#include "LargeBlock.h"

#include <new>

StockTextBlock StockTextBlock::withRoom(std::size_t bytes)
{
    const std::size_t capacity = alignedSize(bytes);
    void *memory = LargeBlock::allocate(HeaderBytes + capacity);
    if (memory == nullptr)
        throw std::bad_alloc();
    StockTextBlock block;
    block.m_header = new (memory) Header { { 1 }, capacity, 0 };
    return block;
}

void StockTextBlock::release() noexcept
{
    if (m_header == nullptr)
        return;
    // The last holder frees: acquire so that no other holder's reads come after the free.
    if (m_header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const std::size_t bytes = HeaderBytes + m_header->capacity;
        m_header->~Header();
        LargeBlock::release(m_header, bytes);
    }
    m_header = nullptr;
}
