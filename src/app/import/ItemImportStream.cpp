#include "ItemImportStream.h"

#include "Cat44WindowModel.h"

#include <algorithm>
#include <new>

ItemImportStream::ItemImportStream(Cat44WindowModel &window)
    : m_window(window)
    , m_columns(ItemImporter::columnIndexes(window.Grade()))
{
    OrvGrade1Model &grade = m_window.Grade();
    m_before = grade.grid().takeContents();
    grade.setRedraw(false);
    grade.Clear();
}

ItemImportStream::~ItemImportStream()
{
    abandon();
}

void ItemImportStream::put(qsizetype index, const StockItemTexts &item)
{
    if (!m_open)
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
    OrvGrade1Model &grade = m_window.Grade();
    // The rows grow by half at a time, and finish() sets them to the items.
    if (row >= grade.Rows())
        grade.setRows(int(
            qMin<qint64>(qMax(row + 1, qint64(grade.Rows()) * 3 / 2), ItemImporter::MaxRow + 1)));
    ItemImporter::putRow(m_window, int(row), m_columns, item, m_shown);
}

void ItemImportStream::expect(qsizetype items)
{
    if (!m_open || m_sampled == 0 || items <= 0 || items > ItemImporter::MaxRow)
        return;
    // A little beyond the estimate: the rows to come are longer or shorter than the first.
    const double room = double(items) * 1.05 / double(m_sampled);
    QList<qint64> textBytes(m_window.Grade().Cols(), 0);
    for (StockColumn c : StockColumns) {
        const int col = m_columns[std::size_t(c)];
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
    if (!m_open)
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
    OrvGrade1Model &grade = m_window.Grade();
    grade.setRows(int(m_count) + 1);
    grade.setRedraw(true);
    m_window.CalculaTotais();
    m_open = false;
    m_before = FlexGrid::Contents();
    return Result<void>();
}

void ItemImportStream::abandon()
{
    if (!m_open)
        return;
    m_open = false;
    OrvGrade1Model &grade = m_window.Grade();
    grade.setRedraw(true);
    grade.grid().restoreContents(std::move(m_before));
}
