#pragma once

#include "LargeBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

/// A growable array of plain values (no constructor or destructor of their own to run) for
/// tables of a million entries, on LargeBlock: growing it moves pages instead of copying
/// values, and clear() keeps the memory for the next fill.
template <typename T> class LargeArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    LargeArray() = default;
    LargeArray(const LargeArray &other)
    {
        reserve(other.m_size);
        if (other.m_size > 0)
            std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
        m_size = other.m_size;
    }
    LargeArray(LargeArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    LargeArray &operator=(LargeArray other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~LargeArray() { LargeBlock::release(m_data, m_capacity * sizeof(T)); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }

    void reserve(std::size_t count)
    {
        if (count <= m_capacity)
            return;
        void *grown = LargeBlock::reallocate(m_data, m_capacity * sizeof(T), count * sizeof(T));
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = static_cast<T *>(grown);
        m_capacity = count;
    }
    /// Entries added are value-initialised (T{}).
    void resize(std::size_t count)
    {
        if (count > m_size) {
            growFor(count);
            std::fill(m_data + m_size, m_data + count, T {});
        }
        m_size = count;
    }
    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            growFor(m_size + 1);
        m_data[m_size++] = value;
    }
    /// Appends `count` entries left as they are and returns the first.
    T *extend(std::size_t count)
    {
        growFor(m_size + count);
        T *first = m_data + m_size;
        m_size += count;
        return first;
    }
    /// Puts `value` before entry `index` (at most size()), moving the entries after it.
    void insert(std::size_t index, T value)
    {
        growFor(m_size + 1);
        std::memmove(m_data + index + 1, m_data + index, (m_size - index) * sizeof(T));
        m_data[index] = value;
        ++m_size;
    }
    /// Removes entry `index` (below size()), moving the entries after it.
    void erase(std::size_t index)
    {
        std::memmove(m_data + index, m_data + index + 1, (m_size - index - 1) * sizeof(T));
        --m_size;
    }
    /// Empties the array; its memory stays for the next fill.
    void clear() { m_size = 0; }

private:
    /// Capacity for `count`, at least doubling so that filling entry by entry stays linear.
    void growFor(std::size_t count)
    {
        if (count > m_capacity)
            reserve(std::max({ count, 2 * m_capacity, std::size_t(16) }));
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
