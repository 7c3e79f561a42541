#pragma once

#include "StockGridColumns.h"
#include "StockItemSource.h"

#include "FlexGrid.h"

#include <QString>

#include <functional>
#include <limits>

class Cat44WindowModel;
class OrvGrade1Model;

/// One fill of the window's item grid with many rows at once (a reopen, an import, a
/// declaration read): the grid does not repaint until the end, grows in a few steps instead of
/// a row at a time, tells a progress every ProgressStep rows (where the clerk may cancel) and,
/// when asked to, keeps what the grid held so that rollBack() leaves the window exactly as it
/// was: texts, rows, current cell and whether the items counted as changed.
///
/// The fill starts when it is made; commit() or rollBack() ends it, and a fill destroyed still
/// open is rolled back.
class GridBulkFill
{
public:
    /// What the grid held before a fill, with the window's mark of changed items: all that is
    /// needed to put the window back as it was, now or later (an undo keeps it).
    struct Snapshot
    {
        FlexGrid::Contents contents;
        bool itemsChanged = false;
        bool kept = false; ///< false: nothing was taken, nothing to put back
    };
    /// Puts the grid back as the snapshot holds it (an empty snapshot changes nothing).
    static void restore(Cat44WindowModel &window, Snapshot &&snapshot);

    enum class Keep { Snapshot, Nothing };
    /// Rows done so far and in all; false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    /// Rows between two reports of the progress.
    static constexpr qint64 ProgressStep = 1024;
    /// The last row the grid can hold.
    static constexpr qint64 MaxRow = std::numeric_limits<int>::max() - 2;

    /// Takes the grid's contents out when `keep` asks for it (leaving as many blank rows) and
    /// turns the repaint off.
    GridBulkFill(Cat44WindowModel &window, Keep keep);
    ~GridBulkFill();
    GridBulkFill(const GridBulkFill &) = delete;
    GridBulkFill &operator=(const GridBulkFill &) = delete;

    OrvGrade1Model &grade() { return m_grade; }
    /// The grid's column of each item column, found when the fill started.
    const StockGridColumns &columns() const { return m_columns; }

    // ---- rows ----
    /// The grid holds `rows` data rows (at most MaxRow): a count known before the fill, or
    /// the rows filled when it grew beyond them.
    void setDataRows(qint64 rows);
    /// Grows the grid, when `row` is beyond it, to twice its rows (at most MaxRow): rows
    /// that are not filled are cut by setDataRows before commit().
    void makeRoom(int row);
    /// Writes the item's texts into `row`, each formatted as its cell shows it, growing the
    /// grid when needed.
    void put(int row, const StockItemTexts &item);
    /// Writes one item column's text into a row the grid has, formatted as the cell shows it.
    void putCell(int row, StockColumn column, QStringView text);

    // ---- progress ----
    /// From now on reports the rows done to `progress`, out of `total`: at once (0, total),
    /// every ProgressStep rows, and (total, total) at commit(). False when the clerk
    /// cancelled at the first report.
    bool reportProgress(Progress progress, qint64 total);
    /// A row is done: false when the clerk cancelled at the report it made.
    bool rowDone();

    // ---- the end ----
    /// The fill stands: the grid repaints (and the progress ends). Returns the snapshot for
    /// whoever keeps it to undo the fill; dropped, it frees the old texts at once.
    Snapshot commit();
    /// The grid holds again what it held before (with Keep::Nothing, only the repaint
    /// comes back and what was filled stays).
    void rollBack();
    bool isOpen() const { return m_open; }

private:
    Cat44WindowModel &m_window;
    OrvGrade1Model &m_grade;
    StockGridColumns m_columns;
    Snapshot m_before;
    bool m_redrawBefore = true;
    bool m_open = true;
    Progress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    QString m_shown; ///< each cell's text as shown, in one reused buffer
};
