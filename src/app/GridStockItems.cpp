/*
 * Presents the item grid's data rows as a StockItemSource: count leaves out the title row, and
 * item reads each column's cell through per-column scratch buffers that are reused on every call.
 */
#include "GridStockItems.h"

#include "OrvGrade1Model.h"

GridStockItems::GridStockItems(const OrvGrade1Model &grade)
    : m_grade(grade)
    , m_columns(grade)
{
}

qsizetype GridStockItems::count() const
{
    return qMax(0, m_grade.Rows() - 1);
}

const StockItemTexts &GridStockItems::item(qsizetype index)
{
    const int row = int(index) + 1; // row 0 holds the titles
    for (std::size_t c = 0; c < m_scratch.size(); ++c)
        m_views[c] = m_grade.grid().viewTextMatrix(row, m_columns.at(c), m_scratch[c]);
    return m_views;
}
