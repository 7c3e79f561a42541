/*
 * Tests GridBulkFill on a real Cat44WindowModel, often after editTwoRows has changed its grid.
 * Each case opens a fill with Keep::Snapshot or Keep::Nothing and clears the grid. It then sizes
 * the rows with setDataRows, writes items through putItems, and ends the fill by commit, rollBack
 * or destruction. GridState records the declaration, grid size, cursor, scroll, modified flag and
 * Redraw before the fill, so a rollback or restore can be compared with it as a whole. Other cases
 * check progress reports, with their cancel and row counts, and how StockGridColumns finds columns
 * by their field names.
 */
#include "Cat44WindowModel.h"
#include "GridBulkFill.h"
#include "StockGridColumns.h"

#include "RecordingHostServices.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

/// A window model whose grid holds two edited rows, the current cell moved off its start.
struct Window
{
    RecordingHostServices host;
    QTemporaryDir dir;
    // Members are built in declaration order, so host and dir already exist when the model is
    // given them and the folder path.
    Cat44WindowModel model { host, dir.path() };

    OrvGrade1Model &grade() { return model.Grade(); }
    QString cell(int row, StockColumn column)
    {
        // The column index is looked up by name each time, so a renamed column changes which cell
        // is read.
        return grade().TextMatrix(row, StockGridColumns(grade())[column]);
    }

    // Row 1 gets A1, AddItem makes row 2, and the cursor ends on row 2, column 4, away from its
    // start, so a rollback must restore the cursor too.
    void editTwoRows()
    {
        grade().setTextMatrix(1, stockColumnName(StockColumn::Codigo), QStringLiteral("A1"));
        grade().AddItem();
        grade().setTextMatrix(2, stockColumnName(StockColumn::Codigo), QStringLiteral("B2"));
        grade().setTextMatrix(2, stockColumnName(StockColumn::Quantidade), QStringLiteral("3"));
        grade().setRow(2);
        grade().setCol(4);
    }
};

/// What a rollback must give back, beside the texts of the declaration.
struct GridState
{
    StockDeclaration declaration;
    // topRow is the first visible row, so a scroll caused by the fill also counts as a change.
    int rows, row, col, topRow;
    bool modified, redraw;

    static GridState of(Cat44WindowModel &model)
    {
        const OrvGrade1Model &g = model.Grade();
        return { model.declaration(), g.Rows(), g.Row(), g.Col(), g.grid().TopRow(),
            model.isModified(), g.Redraw() };
    }
    // The defaulted equality compares every member, the declaration included, so any single
    // difference fails a comparison.
    friend bool operator==(const GridState &, const GridState &) = default;
};

/// An item "Cn" of quantity n, kept alive for the views handed to the fill.
class Item
{
public:
    explicit Item(int n)
    {
        m_texts[std::size_t(StockColumn::Codigo)] = QStringLiteral("C%1").arg(n);
        m_texts[std::size_t(StockColumn::Descricao)] = QStringLiteral("Item %1").arg(n);
        m_texts[std::size_t(StockColumn::Quantidade)] = QString::number(n);
        // Each view refers to the matching text in m_texts. In putItems the Item is a temporary
        // that lives until the end of the put statement, so the views are valid for that call.
        for (std::size_t c = 0; c < m_texts.size(); ++c)
            m_views[c] = m_texts[c];
    }
    const StockItemTexts &texts() const { return m_views; }

private:
    std::array<QString, StockColumnCount> m_texts;
    StockItemTexts m_views;
};

/// Puts items 1..count in as the fills do; the rows put before the clerk cancelled.
int putItems(GridBulkFill &fill, int count)
{
    // Example: with 2100 rows and a cancel at the second report, rowDone is false after row 1024
    // and 1024 is returned.
    for (int row = 1; row <= count; ++row) {
        fill.put(row, Item(row).texts());
        if (!fill.rowDone())
            return row;
    }
    return count;
}

} // namespace

class tst_GridBulkFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedFillHoldsTheRowsAsTheCellsShowThem()
    {
        Window w;
        w.editTwoRows();
        {
            GridBulkFill fill(w.model, GridBulkFill::Keep::Snapshot);
            // An open fill turns the grid's repaint off until it is committed or ended.
            QVERIFY(!w.grade().Redraw());
            w.grade().Clear();
            // Three data rows plus the header row give the 4 rows checked after the commit.
            fill.setDataRows(3);
            QCOMPARE(putItems(fill, 3), 3);
            const GridBulkFill::Snapshot kept = fill.commit();
            QVERIFY(kept.kept);
            QVERIFY(!fill.isOpen());
        } // a committed fill is not rolled back when it ends
        QCOMPARE(w.grade().Rows(), 4);
        QVERIFY(w.grade().Redraw());
        QCOMPARE(w.cell(3, StockColumn::Codigo), QString("C3"));
        // Item 2 was put as "2", and the quantity cell shows it formatted.
        QCOMPARE(w.cell(2, StockColumn::Quantidade), QString("2,000")); // through the cell's mask
        QVERIFY(w.model.isModified());
    }

    /// The snapshot that commit() hands back undoes the fill later.
    void keptSnapshotPutsTheWindowBackLater()
    {
        Window w;
        w.editTwoRows();
        // The state is taken after the edits, so restore must bring back A1, B2 and the moved
        // cursor, not an empty grid.
        const GridState before = GridState::of(w.model);
        GridBulkFill::Snapshot kept;
        {
            GridBulkFill fill(w.model, GridBulkFill::Keep::Snapshot);
            w.grade().Clear();
            putItems(fill, 5);
            fill.setDataRows(5);
            kept = fill.commit();
        }
        // A change made after the commit is overwritten by restore as well.
        w.grade().setTextMatrix(1, 0, QStringLiteral("edited after"));
        GridBulkFill::restore(w.model, std::move(kept));
        QCOMPARE(GridState::of(w.model), before);
        QVERIFY(!kept.kept); // moved out: a second restore changes nothing
        GridBulkFill::restore(w.model, std::move(kept));
        QCOMPARE(GridState::of(w.model), before);
    }

    void cancelledFillLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<int>("cancelAtReport"); // 1: the report before any row
        QTest::addColumn<bool>("modifiedBefore");
        QTest::addColumn<int>("rowsPut");
        QTest::newRow("at the start, unchanged window") << 1 << false << 0;
        QTest::newRow("at the start, changed window") << 1 << true << 0;
        QTest::newRow("half way, unchanged window") << 2 << false << 1024;
        QTest::newRow("half way, changed window") << 3 << true << 2048;
    }
    void cancelledFillLeavesTheWindowAsItWas()
    {
        QFETCH(int, cancelAtReport);
        QFETCH(bool, modifiedBefore);
        QFETCH(int, rowsPut);
        Window w;
        if (modifiedBefore)
            w.editTwoRows();
        w.grade().setCol(2);
        const GridState before = GridState::of(w.model);
        QCOMPARE(before.modified, modifiedBefore);

        GridBulkFill fill(w.model, GridBulkFill::Keep::Snapshot);
        w.grade().Clear();
        fill.setDataRows(2100);
        int reports = 0;
        // The lambda returns false on the cancelAtReport-th call. With 1 that is the very first
        // report, so reportProgress returns false and no row is put.
        const auto progress = [&](qint64, qint64) { return ++reports < cancelAtReport; };
        // The first report is made here with 0 rows done, before any put.
        const bool started = fill.reportProgress(progress, 2100);
        QCOMPARE(started, cancelAtReport > 1);
        if (started)
            QCOMPARE(putItems(fill, 2100), rowsPut);
        fill.rollBack();
        QCOMPARE(reports, cancelAtReport);
        QCOMPARE(GridState::of(w.model), before);
        // A cancel puts no message before the clerk.
        QVERIFY(w.host.messages.isEmpty());
    }

    /// A file that fails part way: the caller rolls back, or only lets the fill end.
    void failedFillIsRolledBack_data()
    {
        QTest::addColumn<bool>("explicitly");
        QTest::newRow("rollBack()") << true;
        QTest::newRow("fill destroyed open") << false;
    }
    void failedFillIsRolledBack()
    {
        QFETCH(bool, explicitly);
        Window w;
        w.editTwoRows();
        const GridState before = GridState::of(w.model);
        {
            GridBulkFill fill(w.model, GridBulkFill::Keep::Snapshot);
            w.grade().Clear();
            fill.setDataRows(10);
            // Four of the ten expected rows are put before the fill stops.
            putItems(fill, 4); // the fifth item fails to read
            if (explicitly)
                fill.rollBack();
        }
        QCOMPARE(GridState::of(w.model), before);
        QCOMPARE(w.cell(2, StockColumn::Codigo), QString("B2"));
    }

    /// Nothing kept: an ended fill only gives the repaint back (a declaration read part way
    /// stays as far as it came).
    void fillWithoutSnapshotKeepsWhatWasFilled()
    {
        Window w;
        {
            GridBulkFill fill(w.model, GridBulkFill::Keep::Nothing);
            fill.setDataRows(0);
            putItems(fill, 2);
            // With Keep::Nothing there is no snapshot, so rollBack leaves the two rows put, and
            // the commit after it keeps nothing.
            fill.rollBack();
            QVERIFY(!fill.commit().kept);
        }
        QVERIFY(w.grade().Redraw());
        QCOMPARE(w.cell(2, StockColumn::Codigo), QString("C2"));
    }

    void rowsGrowBeyondTheExpectedCountAndAreCutToThoseFilled_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("filled");
        QTest::newRow("none expected") << 0 << 1;
        QTest::newRow("fewer expected") << 3 << 10;
        QTest::newRow("many more") << 1 << 5000;
        QTest::newRow("more expected than came") << 50 << 7;
    }
    void rowsGrowBeyondTheExpectedCountAndAreCutToThoseFilled()
    {
        QFETCH(int, expected);
        QFETCH(int, filled);
        Window w;
        GridBulkFill fill(w.model, GridBulkFill::Keep::Snapshot);
        w.grade().Clear();
        fill.setDataRows(expected);
        putItems(fill, filled);
        // The grid grows past the expected count while rows are put, even when fewer were
        // expected.
        QVERIFY(w.grade().Rows() > filled);
        // Setting the rows to the number filled cuts the spare rows off, leaving filled + 1 with
        // the header.
        fill.setDataRows(filled);
        fill.commit();
        QCOMPARE(w.grade().Rows(), filled + 1);
        // Example: with 10 filled, rows 1, 6 and 10 must hold C1, C6 and C10.
        for (int row : { 1, filled / 2 + 1, filled })
            QCOMPARE(w.cell(row, StockColumn::Codigo), QStringLiteral("C%1").arg(row));
        // A row only made room for is filled in place, not moved.
        GridBulkFill more(w.model, GridBulkFill::Keep::Nothing);
        // makeRoom only adds rows past the existing ones, so row `filled` keeps its item.
        more.makeRoom(filled + 3);
        QVERIFY(w.grade().Rows() > filled + 3);
        QCOMPARE(w.cell(filled, StockColumn::Codigo), QStringLiteral("C%1").arg(filled));
    }

    void progressIsToldEveryStepAndAtTheEnd_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<qint64>>("reports");
        QTest::newRow("one row") << 1 << QList<qint64> { 0, 1 };
        QTest::newRow("below a step") << 1023 << QList<qint64> { 0, 1023 };
        // At exactly 1024 the step report and the end report are the same, so 1024 is told only
        // once.
        QTest::newRow("one step: the end once") << 1024 << QList<qint64> { 0, 1024 };
        QTest::newRow("past a step") << 1025 << QList<qint64> { 0, 1024, 1025 };
        QTest::newRow("two steps and some") << 2100 << QList<qint64> { 0, 1024, 2048, 2100 };
    }
    void progressIsToldEveryStepAndAtTheEnd()
    {
        QFETCH(int, total);
        QFETCH(QList<qint64>, reports);
        Window w;
        GridBulkFill fill(w.model, GridBulkFill::Keep::Nothing);
        fill.setDataRows(total);
        QList<qint64> told;
        QVERIFY(fill.reportProgress(
            [&](qint64 done, qint64 all) {
                // QCOMPARE returns from the function it is in, so it sits in a void lambda inside
                // the bool-returning progress.
                [&] { QCOMPARE(all, qint64(total)); }();
                told << done;
                return true;
            },
            total));
        QCOMPARE(putItems(fill, total), total);
        fill.commit();
        QCOMPARE(told, reports);
        // Without a progress nothing is told and nothing cancels.
        GridBulkFill quiet(w.model, GridBulkFill::Keep::Nothing);
        // No reportProgress is called on this fill, so the list told before stays unchanged and no
        // row cancels.
        QCOMPARE(putItems(quiet, 2048), 2048);
        quiet.commit();
        QCOMPARE(told, reports);
    }

    void columnsAreFoundByTheirNames()
    {
        Window w;
        const StockGridColumns columns(w.grade());
        for (StockColumn c : StockColumns)
            QCOMPARE(columns[c], w.grade().BuscaColuna(stockColumnName(c)));
        QCOMPARE(columns[StockColumn::Codigo], 0);
        // The stock columns run from Codigo at index 0 to Imposto at the last index.
        QCOMPARE(columns[StockColumn::Imposto], StockColumnCount - 1);
        // A column renamed is no longer found; its name on another column is.
        w.grade().setFieldName(3, QStringLiteral("Outro"));
        // Column 0 now carries the Tipo name, and column 3's name is replaced.
        w.grade().setFieldName(0, stockColumnName(StockColumn::Tipo));
        const StockGridColumns renamed(w.grade());
        QCOMPARE(renamed[StockColumn::Tipo], 0);
        // -1 is the index given for a name that no column has.
        QCOMPARE(renamed[StockColumn::Codigo], -1);
        QVERIFY(renamed != columns);
    }
};

QTEST_GUILESS_MAIN(tst_GridBulkFill)
#include "tst_gridbulkfill.moc"
