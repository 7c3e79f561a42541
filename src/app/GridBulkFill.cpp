#include "GridBulkFill.h"

#include "Cat44WindowModel.h"

#include <algorithm>
#include <utility>

void GridBulkFill::restore(Cat44WindowModel &window, Snapshot &&snapshot)
{
    Snapshot taken = std::exchange(snapshot, Snapshot());
    if (!taken.kept)
        return;
    window.Grade().grid().restoreContents(std::move(taken.contents));
    // The rows put back are the rows there were: as changed, or not, as they were.
    window.m_itemsChanged = taken.itemsChanged;
}

GridBulkFill::GridBulkFill(Cat44WindowModel &window, Keep keep)
    : m_window(window)
    , m_grade(window.Grade())
    , m_columns(m_grade)
{
    if (keep == Keep::Snapshot) {
        m_before.itemsChanged = m_window.m_itemsChanged;
        m_before.contents = m_grade.grid().takeContents();
        m_before.kept = true;
    }
    // One repaint at the end instead of one per cell.
    m_redrawBefore = m_grade.Redraw();
    m_grade.setRedraw(false);
}

GridBulkFill::~GridBulkFill()
{
    if (m_open)
        rollBack();
}

void GridBulkFill::setDataRows(qint64 rows)
{
    m_grade.setRows(int(std::clamp<qint64>(rows, 0, MaxRow)) + 1);
}

void GridBulkFill::makeRoom(int row)
{
    const int rows = m_grade.Rows();
    if (row < rows)
        return;
    // Doubling keeps the growths few; the rows are cut to those filled at the end.
    setDataRows(std::max(qint64(row), 2 * qint64(rows)));
}

void GridBulkFill::put(int row, const StockItemTexts &item)
{
    makeRoom(row);
    for (std::size_t c = 0; c < item.size(); ++c)
        m_grade.setTextMatrix(row, m_columns.at(c), item[c], m_shown);
}

void GridBulkFill::putCell(int row, StockColumn column, QStringView text)
{
    m_grade.setTextMatrix(row, m_columns[column], text, m_shown);
}

bool GridBulkFill::reportProgress(Progress progress, qint64 total)
{
    m_progress = std::move(progress);
    m_total = total;
    m_done = 0;
    return !m_progress || m_progress(0, m_total);
}

bool GridBulkFill::rowDone()
{
    ++m_done;
    // The last row is told by commit().
    if (!m_progress || m_done % ProgressStep != 0 || m_done >= m_total)
        return true;
    return m_progress(m_done, m_total);
}

GridBulkFill::Snapshot GridBulkFill::commit()
{
    if (!m_open)
        return {};
    m_open = false;
    m_grade.setRedraw(m_redrawBefore);
    if (m_progress)
        m_progress(m_total, m_total);
    return std::exchange(m_before, Snapshot());
}

void GridBulkFill::rollBack()
{
    if (!m_open)
        return;
    m_open = false;
    m_grade.setRedraw(m_redrawBefore);
    restore(m_window, std::exchange(m_before, Snapshot()));
}
