#include "StockCodeSet.h"

#include <QHashFunctions>

#include <limits>
#include <new>

namespace {

constexpr std::size_t MinCapacity = 1024;

__extension__ typedef unsigned __int128 UInt128;

quint64 keyOf(QByteArrayView code)
{
    const quint64 key = qHashBits(code.data(), size_t(code.size()), 0x9E3779B97F4A7C15ull);
    return key == 0 ? 1 : key; // 0 marks an empty slot
}

} // namespace

std::size_t StockCodeSet::homeOf(quint64 key) const
{
    // The high half of key × capacity: a slot in [0, capacity) for any capacity.
    return std::size_t(UInt128(key) * m_capacity >> 64);
}

void StockCodeSet::allocate(std::size_t capacity)
{
    // calloc: a large table comes as fresh zero pages from the system, touched only where a
    // code lands, instead of being cleared byte by byte.
    Slot *slots = static_cast<Slot *>(std::calloc(capacity, sizeof(Slot)));
    if (!slots)
        throw std::bad_alloc();
    m_slots.reset(slots);
    m_capacity = capacity;
}

void StockCodeSet::reserve(qint64 count)
{
    if (m_count != 0 || count <= 0)
        return;
    // A quarter of the slots stay free (linear probing slows down beyond that).
    const std::size_t wanted = std::min<std::size_t>(
        MaxReserved, std::max<std::size_t>(MinCapacity, std::size_t(count) / 3 * 4 + 4));
    if (wanted > m_capacity)
        allocate(wanted);
}

void StockCodeSet::grow()
{
    const std::unique_ptr<Slot[], FreeSlots> old = std::move(m_slots);
    const std::size_t oldCapacity = m_capacity;
    allocate(std::max(MinCapacity, oldCapacity * 2));
    for (std::size_t j = 0; j < oldCapacity; ++j) {
        const Slot &slot = old[j];
        if (slot.keyLow == 0 && slot.keyHigh == 0)
            continue;
        std::size_t i = homeOf(quint64(slot.keyHigh) << 32 | slot.keyLow);
        while (m_slots[i].keyLow != 0 || m_slots[i].keyHigh != 0)
            i = i + 1 == m_capacity ? 0 : i + 1;
        m_slots[i] = slot;
    }
}

void StockCodeSet::prefetch(QByteArrayView code) const
{
    if (m_capacity != 0)
        __builtin_prefetch(&m_slots[homeOf(keyOf(code))], 0);
}

qint64 StockCodeSet::insert(QByteArrayView code, qint64 place)
{
    if ((m_count + 1) * 4 > m_capacity * 3)
        grow();
    const quint64 key = keyOf(code);
    const quint32 low = quint32(key);
    const quint32 high = quint32(key >> 32);
    for (std::size_t i = homeOf(key);; i = i + 1 == m_capacity ? 0 : i + 1) {
        Slot &slot = m_slots[i];
        if (slot.keyLow == low && slot.keyHigh == high)
            return slot.place;
        if (slot.keyLow == 0 && slot.keyHigh == 0) {
            slot = { low, high, quint32(qMin<qint64>(place, std::numeric_limits<quint32>::max())) };
            ++m_count;
            return 0;
        }
    }
}
