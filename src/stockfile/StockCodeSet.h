#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>
#include <cstdlib>
#include <memory>

/// The item codes seen so far, for the "repeated code" check, each kept as a 64-bit hash with
/// the line or row where it first stood: twelve bytes a slot, four slots for every three codes
/// at most, whatever the length of the codes. Two different codes of one file share a hash
/// with a chance of about n² / 2⁶⁵ (one in thirty million for a million codes).
///
/// Open addressing with linear probing in one array, so that a look-up costs one trip to
/// memory, and `prefetch` lets a caller start that trip for the next code while it works on
/// the current one.
class StockCodeSet
{
public:
    /// Room for `count` codes without growing (a file's header tells how many will come);
    /// only while the set is empty, and never beyond MaxReserved slots.
    void reserve(qint64 count);

    /// Asks for the memory of the code's slot, ahead of its `insert`.
    void prefetch(QByteArrayView code) const;
    /// Adds the code at `place` (a positive line or row); returns the place of its first
    /// occurrence when it was there already, else 0.
    qint64 insert(QByteArrayView code, qint64 place);

    /// A header may claim any count: what it reserves up front is bounded (96 MB).
    static constexpr std::size_t MaxReserved = std::size_t(1) << 23;

private:
    /// Twelve bytes with no padding: the hash split in halves (0 marks an empty slot).
    struct Slot
    {
        quint32 keyLow;
        quint32 keyHigh;
        quint32 place;
    };
    struct FreeSlots
    {
        void operator()(Slot *slots) const { std::free(slots); }
    };

    std::size_t homeOf(quint64 key) const;
    void allocate(std::size_t capacity);
    void grow();

    std::unique_ptr<Slot[], FreeSlots> m_slots;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
};
