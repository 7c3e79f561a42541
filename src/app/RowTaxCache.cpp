#include "RowTaxCache.h"

#include "FlexGrid.h"

RowTaxCache::RowTaxCache(FlexGrid &grid, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
{
    clear();
    connect(&grid, &QAbstractItemModel::dataChanged, this,
        [this](
            const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)
                && !roles.contains(Qt::EditRole))
                return; // alignment, colours: not the texts
            forgetRows(topLeft.row(), bottomRight.row());
        });
    connect(&grid, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { insertRows(first, last); });
    connect(&grid, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { removeRows(first, last); });
    auto forgetAll = [this] { clear(); };
    connect(&grid, &QAbstractItemModel::rowsMoved, this, forgetAll);
    connect(&grid, &QAbstractItemModel::columnsInserted, this, forgetAll);
    connect(&grid, &QAbstractItemModel::columnsRemoved, this, forgetAll);
    connect(&grid, &QAbstractItemModel::columnsMoved, this, forgetAll);
    connect(&grid, &QAbstractItemModel::layoutChanged, this, forgetAll);
    connect(&grid, &QAbstractItemModel::modelReset, this, forgetAll);
}

bool RowTaxCache::usable() const
{
    return m_grid.Redraw() && m_rows == std::size_t(m_grid.Rows());
}

void RowTaxCache::remember(int row, Money tax)
{
    if (row < 0 || std::size_t(row) >= m_rows)
        return;
    if (m_known.empty()) {
        m_values.assign(m_rows, 0);
        m_known.assign(m_rows, 0);
    }
    m_values[std::size_t(row)] = tax.raw();
    m_known[std::size_t(row)] = 1;
}

void RowTaxCache::clear()
{
    // The tables are laid out on the first value remembered: a fill of a million rows with
    // Redraw off forgets everything at each growth of the grid, and touches no memory for it.
    m_rows = std::size_t(qMax(0, m_grid.Rows()));
    m_values.clear();
    m_known.clear();
}

void RowTaxCache::forgetRows(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, int(m_known.size()) - 1);
    for (int row = first; row <= last; ++row)
        m_known[std::size_t(row)] = 0;
}

void RowTaxCache::insertRows(int first, int last)
{
    // With Redraw off, the cells written so far are announced later as one block of rows
    // that does not follow rows moving under it: nothing remembered can be trusted then.
    if (!m_grid.Redraw() || first < 0 || last < first || std::size_t(first) > m_rows) {
        clear();
        return;
    }
    const std::size_t count = std::size_t(last - first + 1);
    m_rows += count;
    if (m_known.empty())
        return;
    m_values.insert(m_values.begin() + first, count, 0);
    m_known.insert(m_known.begin() + first, count, 0);
}

void RowTaxCache::removeRows(int first, int last)
{
    if (!m_grid.Redraw() || first < 0 || last < first || std::size_t(last) >= m_rows) {
        clear();
        return;
    }
    m_rows -= std::size_t(last - first + 1);
    if (m_known.empty())
        return;
    m_values.erase(m_values.begin() + first, m_values.begin() + last + 1);
    m_known.erase(m_known.begin() + first, m_known.begin() + last + 1);
}
