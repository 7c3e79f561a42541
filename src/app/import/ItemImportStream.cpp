#include "ItemImportStream.h"

#include "Cat44WindowModel.h"

#include <algorithm>
#include <new>

ItemImportStream::ItemImportStream(Cat44WindowModel &window)
    : m_window(window)
    , m_fill(window, GridBulkFill::Keep::Snapshot)
{
    m_window.Grade().Clear();
}

ItemImportStream::~ItemImportStream() = default; // an unfinished fill is rolled back

void ItemImportStream::put(qsizetype index, const StockItemTexts &item)
{
    if (!m_fill.isOpen())
        return;
    m_count = qMax(m_count, index + 1);
    const qint64 row = qint64(index) + 1;
    if (row > ItemImporter::MaxRow) {
        m_tooMany = true;
        return;
    }
    if (!ItemImporter::valuationFits(item)) {
        m_refused.append(index);
        return;
    }
    if (m_tooMany || !m_refused.isEmpty())
        return; // nothing will be imported: only the refused rows are still of use
    if (m_sampled < SampleItems) {
        ++m_sampled;
        for (std::size_t c = 0; c < item.size(); ++c)
            m_sampleChars[c] += item[c].size();
    }
    // The rows grow as they come, and finish() cuts them to the items.
    ItemImporter::putRow(m_window, m_fill, int(row), item);
}

void ItemImportStream::expect(qsizetype items)
{
    if (!m_fill.isOpen() || m_sampled == 0 || items <= 0 || items > ItemImporter::MaxRow)
        return;
    // A little beyond the estimate: the rows to come are longer or shorter than the first.
    const double room = double(items) * 1.05 / double(m_sampled);
    QList<qint64> textBytes(m_window.Grade().Cols(), 0);
    for (StockColumn c : StockColumns) {
        const int col = m_fill.columns()[c];
        if (col >= 0 && col < textBytes.size())
            textBytes[col] = qint64(double(m_sampleChars[std::size_t(c)]) * room);
    }
    // Only a hint: a file whose first rows are far shorter than the rest can ask for more
    // than there is, and then the rows grow as they come.
    try {
        m_window.Grade().grid().reserve(
            int(qMin<qint64>(qint64(double(items) * 1.05) + 2, ItemImporter::MaxRow + 1)),
            textBytes);
    } catch (const std::bad_alloc &) {
    }
}

Result<void> ItemImportStream::finish()
{
    if (!m_fill.isOpen())
        return Result<void>();
    QString refusal;
    if (m_tooMany) {
        refusal = ItemImporter::tooManyMessage();
    } else if (!m_refused.isEmpty()) {
        // Items that waited for their column's form come last, but the rows are named in order.
        std::sort(m_refused.begin(), m_refused.end());
        QStringList rows;
        rows.reserve(m_refused.size());
        for (qsizetype index : m_refused)
            rows.append(QString::number(index + 1));
        refusal = ItemImporter::outOfRangeMessage(rows);
    }
    if (!refusal.isEmpty()) {
        abandon();
        return Result<void>::fail(refusal);
    }
    m_fill.setDataRows(m_count);
    m_fill.commit();
    m_window.CalculaTotais();
    return Result<void>();
}

void ItemImportStream::abandon()
{
    m_fill.rollBack();
}
