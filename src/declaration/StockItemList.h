#pragma once

#include "StockItem.h"
#include "StockItemSource.h"

#include <QList>

/// Items held in memory, handed over as a source: what a declaration or a read CSV holds.
class StockItemList : public StockItemSource
{
public:
    explicit StockItemList(const QList<StockItem> &items)
        : m_items(items)
    {
    }
    qsizetype count() const override { return m_items.size(); }
    const StockItemTexts &item(qsizetype index) override
    {
        const StockItem &item = m_items.at(index);
        for (StockColumn column : StockColumns)
            m_texts[std::size_t(column)] = item.view(column);
        return m_texts;
    }

private:
    const QList<StockItem> &m_items;
    StockItemTexts m_texts;
};
