/*
 * Checks, then fills. fill() refuses before touching the grid when the last row would pass MaxRow
 * or when any item fails valuationFits. It reads the source once for that check and a second time
 * to put the rows. Rows go in through one GridBulkFill, each by putRow, which lets the window's
 * CalculaLinha value a row whose Total or Imposto is empty. valuationFits, putRow and the two
 * messages also serve an import that is handed its items one at a time.
 */
#include "ItemImporter.h"

#include "Cat44WindowModel.h"
#include "ItemValuation.h"
#include "StockColumn.h"
#include "StockItemList.h"

#include "FlexGrid.h"

#include "NumberText.h"

#include <array>
#include <limits>

namespace {

bool valuedByImport(const StockItemTexts &item)
{
    // The import values a row only when one of the two is empty; with both given, the texts go in
    // as they are.
    return item[std::size_t(StockColumn::Total)].isEmpty()
        || item[std::size_t(StockColumn::Imposto)].isEmpty();
}

Money moneyOf(const StockItemTexts &item, StockColumn column)
{
    // Empty or unreadable text counts as zero.
    return NumberText::readMoney(item[std::size_t(column)]).value_or(Money());
}

/// The rows whose valuation would not fit the money range, as CalculaLinha would find them.
QStringList outOfRangeRows(StockItemSource &items, int firstRow)
{
    QStringList rows;
    const qsizetype count = items.count();
    // Rows are named as grid rows, firstRow + i. Example: appending to a grid whose Rows() is 5,
    // item 0 is row 5.
    for (qsizetype i = 0; i < count; ++i) {
        if (!ItemImporter::valuationFits(items.item(i)))
            rows.append(QString::number(firstRow + i));
    }
    return rows;
}

} // namespace

bool ItemImporter::valuationFits(const StockItemTexts &item)
{
    if (!valuedByImport(item))
        return true;
    const QStringView given = item[std::size_t(StockColumn::Total)];
    // A given Total is the tax base. Otherwise Quantidade times Unitario, where nullopt means the
    // product leaves the money range.
    const std::optional<Money> total = given.isEmpty()
        ? ItemValuation::total(
            moneyOf(item, StockColumn::Quantidade), moneyOf(item, StockColumn::Unitario))
        : NumberText::readMoney(given);
    // The tax at PerICMS on that total must fit as well.
    return total && ItemValuation::tax(*total, moneyOf(item, StockColumn::PerICMS));
}

QString ItemImporter::outOfRangeMessage(const QStringList &rows)
{
    return Cat44WindowModel::outOfRangeMessage(
        QStringLiteral("Vlr.Total ou Vlr.Imposto da(s) linha(s) ") + rows.join(QStringLiteral(", "))
        + QStringLiteral(". Nada foi importado."));
}

QString ItemImporter::tooManyMessage()
{
    return QStringLiteral("A grade não comporta tantos itens.");
}

void ItemImporter::putRow(
    Cat44WindowModel &window, GridBulkFill &fill, int row, const StockItemTexts &item)
{
    fill.put(row, item);
    if (!valuedByImport(item))
        return;
    // As an edit of the row; a value the file gives stands over the computed one, and a
    // Total it gives is the base of the tax.
    const QStringView total = item[std::size_t(StockColumn::Total)];
    if (!total.isEmpty()) {
        // The given Total stands as the row's value, and the tax is computed from it.
        window.CalculaLinha(row, Cat44WindowModel::GivenRowValues { total.toString(), false });
        return;
    }
    // Total is empty here, so the row is computed from its cells; a given Imposto then overwrites
    // the computed one, which is why it comes after.
    window.CalculaLinha(row);
    const QStringView imposto = item[std::size_t(StockColumn::Imposto)];
    if (!imposto.isEmpty())
        fill.putCell(row, StockColumn::Imposto, imposto);
}

Result<void> ItemImporter::apply(Cat44WindowModel &window, const QList<StockItem> &items, Mode mode)
{
    StockItemList source(items);
    return apply(window, source, mode);
}

Result<void> ItemImporter::apply(
    Cat44WindowModel &window, StockItemSource &items, Mode mode, Totals totals)
{
    const Result<bool> done = fill(window, items, mode, {}, totals);
    return done ? Result<void>() : Result<void>(done.failure());
}

Result<bool> ItemImporter::replaceCancellable(
    Cat44WindowModel &window, StockItemSource &items, const Progress &progress, Totals totals)
{
    return fill(window, items, Mode::Replace, progress, totals);
}

Result<bool> ItemImporter::fill(Cat44WindowModel &window, StockItemSource &items, Mode mode,
    const Progress &progress, Totals totals)
{
    OrvGrade1Model &grade = window.Grade();
    const qsizetype count = items.count();
    // Replace starts at row 1, while Append starts at Rows(). Example: Rows() 11 and 5 items fill
    // rows 11 to 15, so lastRow is 15.
    const int firstRow = mode == Mode::Replace ? 1 : grade.Rows();
    const qint64 lastRow = qint64(firstRow) + count - 1;
    // Computed in qint64, so a large count is compared without overflowing int.
    if (lastRow > MaxRow)
        return Result<bool>::fail(tooManyMessage());
    const QStringList refused = outOfRangeRows(items, firstRow);
    if (!refused.isEmpty())
        return Result<bool>::fail(outOfRangeMessage(refused));

    // One growth and one repaint for the whole file. What the grid holds is kept aside
    // while a cancellable fill runs, to be put back if the clerk cancels.
    const bool report = progress && mode == Mode::Replace;
    // The grid is kept aside only when a progress answer can cancel a Replace; otherwise nothing
    // is snapshotted.
    GridBulkFill bulk(window, report ? GridBulkFill::Keep::Snapshot : GridBulkFill::Keep::Nothing);
    if (mode == Mode::Replace)
        grade.Clear();
    // The grid grows once, to the last row, before any row is put.
    bulk.setDataRows(lastRow);
    // A false answer before the first row cancels and puts the grid back.
    if (report && !bulk.reportProgress(progress, count)) {
        bulk.rollBack();
        return false;
    }
    for (qsizetype i = 0; i < count; ++i) {
        putRow(window, bulk, firstRow + int(i), items.item(i));
        // A false rowDone rolls back and reports a cancel (false), not a failure.
        if (!bulk.rowDone()) {
            bulk.rollBack();
            return false;
        }
    }
    bulk.commit();
    // DueOnly leaves the ICMS to pay for the caller to compute once its own fields are set.
    window.CalculaTotais(
        Cat44WindowModel::GivenTotals { .icmsRecolher = totals == Totals::DueOnly });
    return true;
}
