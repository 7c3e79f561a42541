#include "StockGridColumns.h"

#include "OrvGrade1Model.h"

#include <QString>

namespace {

/// The names made once: a valuation of every imported row builds the map again.
const std::array<QString, StockColumnCount> &columnNames()
{
    static const std::array<QString, StockColumnCount> names = [] {
        std::array<QString, StockColumnCount> made;
        for (StockColumn c : StockColumns)
            made[std::size_t(c)] = stockColumnName(c);
        return made;
    }();
    return names;
}

} // namespace

StockGridColumns::StockGridColumns(const OrvGrade1Model &grade)
{
    const std::array<QString, StockColumnCount> &names = columnNames();
    for (std::size_t i = 0; i < m_index.size(); ++i)
        m_index[i] = grade.BuscaColuna(names[i]);
}
