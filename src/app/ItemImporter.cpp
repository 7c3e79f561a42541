/*
 * Imports parsed stock items into the window's grid, either replacing its rows or appending them
 * after the last one. apply first refuses the whole import if the rows would pass the grid's int
 * row limit, or if any item the import must value would overflow the money range, so nothing is
 * written on failure. It then writes every item's texts in one pass with repaint off. Rows missing
 * Total or Imposto are valued through the window's own CalculaLinha, and the totals are recomputed
 * once at the end.
 */
#include "ItemImporter.h"

#include "Cat44WindowModel.h"
#include "ItemValuation.h"
#include "StockColumn.h"

#include "NumberText.h"

#include <array>
#include <limits>

namespace {

// An item is valued on import when the file leaves its Total or its Imposto blank.
bool valuedByImport(const StockItem &item)
{
    return item.view(StockColumn::Total).isEmpty() || item.view(StockColumn::Imposto).isEmpty();
}

/// The rows whose valuation would not fit the money range, as CalculaLinha would find them.
QStringList outOfRangeRows(const QList<StockItem> &items, int firstRow)
{
    QStringList rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const StockItem &item = items.at(i);
        if (!valuedByImport(item))
            continue;
        // An unreadable or blank value is taken as Money(), so a row is refused only when
        // ItemValuation cannot compute its total or its tax.
        const Money quantidade
            = NumberText::readMoney(item.view(StockColumn::Quantidade)).value_or(Money());
        const Money unitario
            = NumberText::readMoney(item.view(StockColumn::Unitario)).value_or(Money());
        const Money perICMS
            = NumberText::readMoney(item.view(StockColumn::PerICMS)).value_or(Money());
        const std::optional<Money> total = ItemValuation::total(quantidade, unitario);
        if (!total || !ItemValuation::tax(*total, perICMS))
            rows.append(QString::number(firstRow + i));
    }
    return rows;
}

} // namespace

Result<void> ItemImporter::apply(Cat44WindowModel &window, const QList<StockItem> &items, Mode mode)
{
    OrvGrade1Model &grade = window.Grade();
    // Replace starts just after the title row 0. Append starts at the current row count, the first
    // row past the last.
    const int firstRow = mode == Mode::Replace ? 1 : grade.Rows();
    const qint64 lastRow = qint64(firstRow) + items.size() - 1;
    // The check is done in 64 bits because lastRow + 1 is later passed to setRows as an int.
    // Example: appending 10 items to a grid of INT_MAX - 5 rows gives lastRow INT_MAX + 4, which
    // is refused.
    if (lastRow >= std::numeric_limits<int>::max() - 1)
        return Result<void>::fail(QStringLiteral("A grade não comporta tantos itens."));
    const QStringList refused = outOfRangeRows(items, firstRow);
    if (!refused.isEmpty()) {
        return Result<void>::fail(Cat44WindowModel::outOfRangeMessage(
            QStringLiteral("Vlr.Total ou Vlr.Imposto da(s) linha(s) ")
            + refused.join(QStringLiteral(", ")) + QStringLiteral(". Nada foi importado.")));
    }

    std::array<int, StockColumnCount> index {};
    // Each grid column is found by name once per import rather than once per cell.
    for (StockColumn c : StockColumns)
        index[static_cast<std::size_t>(c)] = grade.BuscaColuna(stockColumnName(c));

    // One growth and one repaint for the whole file.
    grade.setRedraw(false);
    if (mode == Mode::Replace)
        grade.Clear();
    // The grid is sized once for all the items. With Append, the existing rows stay before
    // firstRow.
    grade.setRows(int(lastRow) + 1);
    QString shown; // each cell's text as shown, in one reused buffer
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int row = firstRow + int(i);
        const StockItem &item = items.at(i);
        for (StockColumn c : StockColumns)
            grade.setTextMatrix(row, index[static_cast<std::size_t>(c)], item.view(c), shown);
        if (valuedByImport(item)) {
            // As an edit of the row: Total and Imposto from the row's values; a value the
            // file gives stands over the computed one.
            window.CalculaLinha(row);
            for (StockColumn c : { StockColumn::Total, StockColumn::Imposto }) {
                if (!item.view(c).isEmpty())
                    grade.setTextMatrix(
                        row, index[static_cast<std::size_t>(c)], item.view(c), shown);
            }
        }
    }
    grade.setRedraw(true);
    // The totals are computed once, for all rows, after the loop.
    window.CalculaTotais();
    return {};
}
