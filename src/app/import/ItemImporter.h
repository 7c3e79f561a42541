#pragma once

#include "GridBulkFill.h"
#include "ImportMode.h"
#include "StockItem.h"
#include "StockItemSource.h"

#include "Result.h"

#include <QList>

#include <functional>

class Cat44WindowModel;

/// Puts items read from a file into the window's grid as a clerk typing them would: each text
/// through its cell (which formats it), a Total or Imposto the file left empty valued as an
/// edit of the row values it (the tax from the Total the file gives, when it gives one), and
/// the ICMS due and to pay recomputed.
///
/// All or nothing: the products are checked against the money range before the grid is
/// touched, so a refused import leaves the window as it was.
class ItemImporter
{
public:
    using Mode = ImportMode;
    /// What the import values after its rows: the ICMS due and the ICMS to pay, or the due
    /// alone when the caller changes a field the ICMS to pay depends on (an EFD's import puts
    /// its own Saldo credor) and then computes it once itself.
    enum class Totals { DueAndToPay, DueOnly };

    static Result<void> apply(Cat44WindowModel &window, const QList<StockItem> &items, Mode mode);
    /// The items of a source, handed over one at a time (read twice: checked, then put in).
    static Result<void> apply(Cat44WindowModel &window, StockItemSource &items, Mode mode,
        Totals totals = Totals::DueAndToPay);

    /// Rows put in so far and in all; false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    /// apply() in place of the grid's items, reporting its progress: false when the clerk
    /// cancelled, and then the grid holds again what it held before.
    static Result<bool> replaceCancellable(Cat44WindowModel &window, StockItemSource &items,
        const Progress &progress, Totals totals = Totals::DueAndToPay);

    // ---- for an import that is handed its items one at a time (ItemImportStream) ----
    /// The last row the grid can hold.
    static constexpr qint64 MaxRow = GridBulkFill::MaxRow;
    static QString tooManyMessage();
    /// Whether the item's valuation, where the import values it (an empty Total or Imposto),
    /// fits the money range, as CalculaLinha would find it.
    static bool valuationFits(const StockItemTexts &item);
    /// The refusal of items whose valuation does not fit, by their rows.
    static QString outOfRangeMessage(const QStringList &rows);
    /// Puts an item into a row of the fill (which grows for it) and values it as apply()
    /// does (its valuation checked first with valuationFits).
    static void putRow(
        Cat44WindowModel &window, GridBulkFill &fill, int row, const StockItemTexts &item);

private:
    static Result<bool> fill(Cat44WindowModel &window, StockItemSource &items, Mode mode,
        const Progress &progress, Totals totals);
};
