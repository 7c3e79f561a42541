#include "StockItem.h"

#include <cstring>

namespace {

using Ends = std::array<quint32, StockColumnCount>;

} // namespace

StockItem::StockItem(const std::array<QStringView, StockColumnCount> &texts)
{
    const std::size_t bytes = recordBytes(texts);
    StockTextBlock block = StockTextBlock::withRoom(bytes);
    const std::size_t offset = block.append(bytes);
    writeRecord(block.at(offset), texts);
    m_record = reinterpret_cast<const quint32 *>(block.at(offset));
    m_block = std::move(block);
}

std::size_t StockItem::recordBytes(const std::array<QStringView, StockColumnCount> &texts)
{
    std::size_t characters = 0;
    for (QStringView text : texts)
        characters += std::size_t(text.size());
    return sizeof(Ends) + characters * sizeof(QChar);
}

void StockItem::writeRecord(char *out, const std::array<QStringView, StockColumnCount> &texts)
{
    // The texts may be views into another record of the same block, or of this item's
    // current block: both stay where they are until the new record is written.
    Ends ends;
    quint32 end = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        end += quint32(texts[i].size());
        ends[i] = end;
    }
    std::memcpy(out, ends.data(), sizeof(Ends));
    char *chars = out + sizeof(Ends);
    for (QStringView text : texts) {
        if (!text.isEmpty())
            std::memcpy(chars, text.data(), std::size_t(text.size()) * sizeof(QChar));
        chars += std::size_t(text.size()) * sizeof(QChar);
    }
}

void StockItem::setText(StockColumn column, QStringView text)
{
    std::array<QStringView, StockColumnCount> texts;
    for (StockColumn c : StockColumns)
        texts[index(c)] = c == column ? text : view(c);
    // Built before this item lets go of its block, which `text` may point into.
    *this = StockItem(texts);
}

bool operator==(const StockItem &a, const StockItem &b)
{
    if (std::memcmp(a.m_record, b.m_record, sizeof(Ends)) != 0)
        return false;
    const std::size_t characters = a.m_record[StockColumnCount - 1];
    return characters == 0
        || std::memcmp(StockItem::characters(a.m_record), StockItem::characters(b.m_record),
               characters * sizeof(QChar))
        == 0;
}
