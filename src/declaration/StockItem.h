#pragma once

#include "StockColumn.h"
#include "StockTextBlock.h"

#include <QString>
#include <QStringView>

#include <array>
#include <utility>

class StockItemBuilder;

/// One item row of the stock declaration: eleven texts, addressed by column.
///
/// The row is a handle on a record in a shared, append-only block (StockTextBlock): where
/// each of the eleven texts ends, then the texts one after the other. Items made by one
/// StockItemBuilder share its blocks, so that a file of a million items costs a few dozen
/// large allocations instead of a million small ones; copying an item shares its record, and
/// setText() writes the changed row into a block of its own, leaving every other item as it
/// was. A default item has no block: all its texts are empty.
class StockItem
{
public:
    StockItem() = default;
    /// A row from its eleven texts in the grid's column order, in a block of its own.
    explicit StockItem(const std::array<QStringView, StockColumnCount> &texts);
    StockItem(const StockItem &) = default;
    StockItem &operator=(const StockItem &) = default;
    /// The item moved from is left without texts (its record went with its block).
    StockItem(StockItem &&other) noexcept
        : m_block(std::move(other.m_block))
        , m_record(std::exchange(other.m_record, NoTexts.data()))
    {
    }
    StockItem &operator=(StockItem &&other) noexcept
    {
        m_block = std::move(other.m_block);
        m_record = std::exchange(other.m_record, NoTexts.data());
        return *this;
    }

    QString text(StockColumn column) const { return view(column).toString(); }
    /// The text without a copy; valid until the row changes or is destroyed.
    QStringView view(StockColumn column) const
    {
        const std::size_t i = index(column);
        const quint32 begin = i == 0 ? 0 : m_record[i - 1];
        return QStringView(characters(m_record) + begin, qsizetype(m_record[i] - begin));
    }
    void setText(StockColumn column, QStringView text);

    /// Equal texts column by column, wherever the records stand.
    friend bool operator==(const StockItem &a, const StockItem &b);

private:
    friend class StockItemBuilder;

    StockItem(StockTextBlock block, std::size_t offset)
        : m_block(std::move(block))
        , m_record(reinterpret_cast<const quint32 *>(m_block.at(offset)))
    {
    }

    static constexpr std::size_t index(StockColumn column)
    {
        return static_cast<std::size_t>(column);
    }
    /// Bytes of the record of these texts.
    static std::size_t recordBytes(const std::array<QStringView, StockColumnCount> &texts);
    /// Writes the record of `texts` at `out` (recordBytes() of room).
    static void writeRecord(char *out, const std::array<QStringView, StockColumnCount> &texts);

    static const QChar *characters(const quint32 *ends)
    {
        return reinterpret_cast<const QChar *>(ends + StockColumnCount);
    }

    /// The record of a row without texts: eleven ends at 0.
    static constexpr std::array<quint32, StockColumnCount> NoTexts {};

    StockTextBlock m_block; ///< holds the record; none for a row without texts
    /// The record in the block: where each text ends, then the texts. Read through a pointer
    /// rather than the block and an offset: the writer reads every text of every row.
    const quint32 *m_record = NoTexts.data();
};

Q_DECLARE_TYPEINFO(StockItem, Q_RELOCATABLE_TYPE);
