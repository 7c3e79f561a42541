#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <utility>

/// Append-only memory shared by the items whose records it holds, counted by reference.
///
/// What is appended is never moved or changed afterwards, so that a view into a record stays
/// valid for as long as anything holds the block. The count is atomic: items sharing a block
/// may be copied and destroyed on any thread; appending is for the one thread that fills the
/// block. The counts and sizes sit in front of the records in the same allocation, which
/// comes from LargeBlock: a block of a megabyte or more is mapped with large pages.
class StockTextBlock
{
    struct Header
    {
        std::atomic<qint64> references;
        std::size_t capacity; ///< bytes for records after the header
        std::size_t used;
    };

public:
    /// Records start at multiples of this (their first part is 32-bit numbers).
    static constexpr std::size_t Alignment = 4;
    /// What a block takes in front of its records.
    static constexpr std::size_t HeaderBytes = sizeof(Header);

    StockTextBlock() = default;
    StockTextBlock(const StockTextBlock &other) noexcept
        : m_header(other.m_header)
    {
        if (m_header)
            m_header->references.fetch_add(1, std::memory_order_relaxed);
    }
    StockTextBlock(StockTextBlock &&other) noexcept
        : m_header(std::exchange(other.m_header, nullptr))
    {
    }
    StockTextBlock &operator=(StockTextBlock other) noexcept
    {
        std::swap(m_header, other.m_header);
        return *this;
    }
    ~StockTextBlock() { release(); }

    /// A new block held once, with room for at least `bytes` of records (throws
    /// std::bad_alloc when the system refuses the memory).
    static StockTextBlock withRoom(std::size_t bytes);

    /// Bytes that can still be appended.
    std::size_t room() const { return m_header ? m_header->capacity - m_header->used : 0; }
    /// Takes `bytes` (rounded up to Alignment, at most room()) at the end and returns where
    /// they start, for the caller to fill before the record is shown to anyone.
    std::size_t append(std::size_t bytes)
    {
        const std::size_t offset = m_header->used;
        m_header->used += alignedSize(bytes);
        return offset;
    }
    char *at(std::size_t offset) { return reinterpret_cast<char *>(m_header + 1) + offset; }
    const char *at(std::size_t offset) const
    {
        return reinterpret_cast<const char *>(m_header + 1) + offset;
    }

    static constexpr std::size_t alignedSize(std::size_t bytes)
    {
        return (bytes + Alignment - 1) & ~(Alignment - 1);
    }

private:
    static_assert(sizeof(Header) % Alignment == 0);

    void release() noexcept;

    Header *m_header = nullptr;
};

Q_DECLARE_TYPEINFO(StockTextBlock, Q_RELOCATABLE_TYPE);
