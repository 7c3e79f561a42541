#pragma once

#include "StockGridColumns.h"
#include "StockItemSource.h"

#include <array>
#include <string>

class OrvGrade1Model;

/// The data rows of the item grid as the stock file's items, read cell by cell as the writer
/// asks for them: the texts the grid shows, with no copy of the whole grid made first.
class GridStockItems : public StockItemSource
{
public:
    /// The columns are found by their names once, here; a column the grid lacks reads "".
    explicit GridStockItems(const OrvGrade1Model &grade);

    qsizetype count() const override;
    const StockItemTexts &item(qsizetype index) override;

private:
    const OrvGrade1Model &m_grade;
    StockGridColumns m_columns;
    std::array<std::u16string, StockColumnCount> m_scratch; ///< a column's Latin-1 text widened
    StockItemTexts m_views;
};
