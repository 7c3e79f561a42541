/*
 * Exercises FlexGrid both as a Qt item model and as a grid with row, column and fixed counts, a
 * current cell, text cells, format strings, sorts and batched updates. Each slot builds its own
 * grid, drives it through setters, and checks getters, return values and the signals caught by
 * QSignalSpy. One slot runs a mixed series of operations under QAbstractItemModelTester. Two
 * static helpers write and read a single column below the fixed row, so the sort cases can give
 * their input and expected order as plain lists. Each data function feeds rows to the slot of the
 * same name.
 */
#include "FlexGrid.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

class TstFlexGrid : public QObject
{
    Q_OBJECT

private:
    /// A grid of `rows` rows whose column `col` holds the given texts from row 1 on.
    static void fillColumn(FlexGrid &grid, int col, const QStringList &texts)
    {
        // Makes one more row than there are texts, so row 0 stays free for a title and text i
        // lands in row i + 1; three texts give Rows 4.
        grid.setRows(int(texts.size()) + 1);
        for (int i = 0; i < texts.size(); ++i)
            grid.setTextMatrix(i + 1, col, texts.at(i));
    }
    // Reads from the first non-fixed row to the last, the part a sort reorders, so the result
    // lines up with the list given to fillColumn.
    static QStringList column(const FlexGrid &grid, int col)
    {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }

private Q_SLOTS:
    // Pins the defaults the other slots rely on: a 2 by 2 grid with one fixed row and one fixed
    // column, the current cell at (1, 1), and redraw on.
    void initialShape()
    {
        FlexGrid grid;
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Redraw(), true);
    }

    // Inserts, removes, sorts, grows and shrinks columns, batches writes and shrinks to zero and
    // back while the tester turns any broken model rule into a test failure; the final count only
    // confirms the grid ends with three rows.
    void modelRulesHoldThroughEveryOperation()
    {
        FlexGrid grid;
        QAbstractItemModelTester tester(
            &grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.setFormatString("<A|^B|>C");
        grid.setRows(6);
        for (int r = 1; r < 6; ++r)
            grid.setTextMatrix(r, 1, QString::number(6 - r));
        grid.AddItem("x\ty\tz", 2);
        grid.AddItem();
        grid.RemoveItem(3);
        grid.setCol(1);
        grid.setSort(FlexGrid::SortGenericDescending);
        grid.setCols(5);
        grid.setCols(2);
        // The write and the insert made while redraw is off let the tester also watch the model
        // while changes are held back and then released.
        grid.setRedraw(false);
        grid.setTextMatrix(2, 1, "bulk");
        grid.AddItem();
        grid.setRedraw(true);
        grid.Clear();
        grid.setRows(1);
        grid.setRows(0);
        grid.setCols(0);
        grid.setRows(3);
        grid.setCols(3);
        QCOMPARE(grid.rowCount(), 3);
    }

    // Each row names a cell outside the 3 by 2 grid built by impossibleCells: negative, exactly
    // one past the end, or far beyond it.
    void impossibleCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("negative row") << -1 << 0;
        QTest::newRow("negative column") << 0 << -1;
        QTest::newRow("row one past the last") << 3 << 0;
        QTest::newRow("column one past the last") << 0 << 2;
        QTest::newRow("both far out") << 100000 << 100000;
    }
    // An out-of-range cell reads as an empty string, refuses a write without emitting dataChanged,
    // and gives no data through its model index; ok starts true so the check proves that
    // TextMatrix cleared it.
    void impossibleCells()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        FlexGrid grid;
        grid.setRows(3);
        bool ok = true;
        QCOMPARE(grid.TextMatrix(row, col, &ok), QString());
        QCOMPARE(ok, false);
        QSignalSpy changed(&grid, &FlexGrid::dataChanged);
        QCOMPARE(grid.setTextMatrix(row, col, "x"), false);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!grid.data(grid.index(row, col)).isValid());
    }

    // Shrinking a count drops the cells beyond it for good: after 4 rows to 3 and back, row 3 is
    // blank, and after 3 columns to 2 and back, column 2 is blank, while cells inside the kept
    // range survive both round trips.
    void countsKeepOrDropCells()
    {
        FlexGrid grid;
        grid.setRows(4);
        grid.setCols(3);
        grid.setTextMatrix(1, 2, "kept");
        grid.setTextMatrix(3, 0, "dropped row");
        grid.setTextMatrix(1, 1, "b");
        grid.setRows(3);
        grid.setRows(4);
        QCOMPARE(grid.TextMatrix(3, 0), QString());
        QCOMPARE(grid.TextMatrix(1, 2), QString("kept"));
        grid.setCols(2);
        grid.setCols(3);
        QCOMPARE(grid.TextMatrix(1, 2), QString()); // a raised column comes back blank
        QCOMPARE(grid.TextMatrix(1, 1), QString("b"));
        // A negative count is refused and leaves Rows at 4.
        QCOMPARE(grid.setRows(-1), false);
        QCOMPARE(grid.Rows(), 4);
    }

    // Each real move of the current cell emits RowColChange and EnterCell once: setRow(3),
    // setCol(2) and setCurrentCell(4, 3) give three of each, and setRow(4) on row 4 adds none.
    // Out-of-range targets return false and leave the cell at (4, 3).
    void currentCellSignals()
    {
        FlexGrid grid;
        grid.setRows(5);
        grid.setCols(4);
        QSignalSpy rowCol(&grid, &FlexGrid::RowColChange);
        QSignalSpy enter(&grid, &FlexGrid::EnterCell);
        QVERIFY(grid.setRow(3));
        QVERIFY(grid.setCol(2));
        QVERIFY(grid.setCurrentCell(4, 3));
        QVERIFY(grid.setRow(4)); // no change, no event
        QCOMPARE(rowCol.count(), 3);
        QCOMPARE(enter.count(), 3);
        QCOMPARE(grid.setRow(5), false);
        QCOMPARE(grid.setCol(-1), false);
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 3);
        // Dropping the current row moves the current cell to the last row, with its events.
        grid.setRows(3);
        // With three rows the last row is 2, and that forced move counts as a fourth RowColChange.
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(rowCol.count(), 4);
        // setText writes the current cell, which is now (2, 3).
        grid.setText("here");
        QCOMPARE(grid.TextMatrix(2, 3), QString("here"));
    }

    // Fixed counts are checked against the grid's counts; lowering fixed columns to zero pulls the
    // current column back to 0, and a negative count fails.
    void fixedCountsAreChecked()
    {
        FlexGrid grid;
        QCOMPARE(grid.setFixedRows(2), false); // not below Rows
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.setFixedCols(0), true);
        QCOMPARE(grid.Col(), 0); // the current cell goes to the first scrollable column
        QCOMPARE(grid.setFixedCols(-1), false);
        grid.setRows(1); // only the title row left
        // Rows may shrink down to the fixed count itself, and the current row then sits on fixed
        // row 0.
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.Row(), 0);
    }

    // The format string is split on '|'; a leading '<', '^' or '>' sets left, centre or right
    // alignment and is dropped from the title written to row 0, while the rest of the title,
    // trailing blanks included, is kept. The string reads back exactly as set.
    void formatStringSetsTitlesAlignmentsAndWidths()
    {
        FlexGrid grid;
        grid.setRows(2);
        grid.setFormatString("<Código |Descrição|^Und.|>Quantidade");
        QCOMPARE(grid.Cols(), 4);
        QCOMPARE(grid.TextMatrix(0, 0), QString("Código "));
        QCOMPARE(grid.TextMatrix(0, 1), QString("Descrição"));
        QCOMPARE(grid.TextMatrix(0, 3), QString("Quantidade"));
        QCOMPARE(grid.ColAlignment(0), short(FlexGrid::AlignLeftCenter));
        QCOMPARE(grid.ColAlignment(1), short(FlexGrid::AlignLeftTop)); // no mark: unchanged
        QCOMPARE(grid.ColAlignment(2), short(FlexGrid::AlignCenterCenter));
        // The same mark also sets the fixed alignment, and the model returns the column alignment
        // of a data row as Qt flags.
        QCOMPARE(grid.FixedAlignment(3), short(FlexGrid::AlignRightCenter));
        // Blanks in a title widen its column.
        QVERIFY(grid.ColWidth(0) > grid.ColWidth(2));
        // Without a measure the width is the estimate characters × TitleCharWidth + TitleMargin;
        // 'Quantidade' has 10 characters.
        QCOMPARE(grid.ColWidth(3), 10 * FlexGrid::TitleCharWidth + FlexGrid::TitleMargin);
        QCOMPARE(grid.FormatString(), QString("<Código |Descrição|^Und.|>Quantidade"));
        const QVariant align = grid.data(grid.index(1, 3), Qt::TextAlignmentRole);
        QCOMPARE(align.value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    }

    // With a measure installed, each column width is what the measure returns for the title and
    // the grid's font; the text after ';' is not passed as a column title.
    void formatStringFitsTitlesThroughTheMeasure()
    {
        // The measure sees each title without its mark, blanks kept, and the grid's font.
        FlexGrid grid;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.25);
        grid.setFont(font);
        QStringList measured;
        grid.setTitleWidthMeasure([&measured](const QString &title, const QFont &f) {
            measured << title;
            // Any other family gives -1, so a width matching the formula proves the grid passed
            // its own font. For 'Código   ', 9 characters give 9 × 70 + 100 = 730.
            return f.family() == QStringLiteral("Arial") ? int(title.size()) * 70 + 100 : -1;
        });
        grid.setFormatString("<Código   |^%ICMS|>Vlr.Imposto;row titles");
        QCOMPARE(measured, QStringList({ "Código   ", "%ICMS", "Vlr.Imposto" }));
        QCOMPARE(grid.ColWidth(0), 9 * 70 + 100);
        QCOMPARE(grid.ColWidth(1), 5 * 70 + 100);
        QCOMPARE(grid.ColWidth(2), 11 * 70 + 100);
        // titleWidth applies the same measure on request, so it equals the fitted width of column
        // 1.
        QCOMPARE(grid.titleWidth("%ICMS"), grid.ColWidth(1));
        for (int c = 0; c < grid.Cols(); ++c)
            QVERIFY(grid.isWidthFromFormat(c));
    }

    // Runs the refit check twice: once by changing the font under a measure already installed,
    // once by installing the measure after the titles.
    void fittedWidthsFollowFontAndMeasure_data()
    {
        QTest::addColumn<bool>("byFont"); // else by installing the measure after the titles
        QTest::newRow("font changes") << true;
        QTest::newRow("measure installed") << false;
    }

    // A fitted width is recomputed when the font or the measure changes, but a width the caller
    // set, or a column without a title, is left alone.
    void fittedWidthsFollowFontAndMeasure()
    {
        QFETCH(bool, byFont);
        const auto measure = [](const QString &title, const QFont &font) {
            return int(title.size()) * (font.bold() ? 200 : 100);
        };
        FlexGrid grid;
        if (byFont)
            grid.setTitleWidthMeasure(measure);
        grid.setFormatString("<Código|^Und.|>Total   ");
        grid.setCols(4); // a column with no title keeps its own width
        QVERIFY(grid.setColWidth(1, 700)); // the caller's own width
        QVERIFY(grid.setColWidth(2, grid.ColWidth(2))); // the same width again: still fitted
        QVERIFY(!grid.isWidthFromFormat(1));
        QVERIFY(grid.isWidthFromFormat(2));

        // All refits caused by one change arrive in a single layoutValuesChanged emission.
        QSignalSpy layout(&grid, &FlexGrid::layoutValuesChanged);
        QFont bold = grid.Font();
        bold.setBold(true);
        if (byFont)
            grid.setFont(bold);
        else
            grid.setTitleWidthMeasure(measure);
        // The measure charges 100 per character, or 200 when bold. By font the grid turns bold, so
        // 'Código' gives 6 × 200 = 1200; by measure the font stays regular, giving 600. 'Total   '
        // keeps its three blanks and counts 8 characters.
        const int perChar = byFont ? 200 : 100;
        QCOMPARE(grid.ColWidth(0), 6 * perChar);
        QCOMPARE(grid.ColWidth(1), 700);
        QCOMPARE(grid.ColWidth(2), 8 * perChar);
        QCOMPARE(grid.ColWidth(3), int(FlexGrid::DefaultColWidth));
        QCOMPARE(layout.count(), 1);

        // A title written over row 0 afterwards does not change what the width fits.
        grid.setTextMatrix(0, 0, "X");
        // The font flips again: by font back to a regular default, giving 600, by measure to bold,
        // giving 1200; both still measure 'Código', not 'X'.
        grid.setFont(byFont ? QFont() : bold);
        QCOMPARE(grid.ColWidth(0), 6 * 100 * (byFont ? 1 : 2));

        // Without a measure the widths stay as they are; the estimate comes back with the
        // next format string.
        const int kept = grid.ColWidth(2);
        grid.setTitleWidthMeasure({});
        QCOMPARE(grid.ColWidth(2), kept);
        grid.setFormatString(grid.FormatString());
        // Applying the stored format string again falls back to the estimate, 8 characters for
        // 'Total   ' and 4 for 'Und.', and column 1 loses the caller's 700 as well.
        QCOMPARE(grid.ColWidth(2), 8 * FlexGrid::TitleCharWidth + FlexGrid::TitleMargin);
        QCOMPARE(grid.ColWidth(1), 4 * FlexGrid::TitleCharWidth + FlexGrid::TitleMargin);
    }

    // AddItem splits its text on tabs into the cells of a new row inserted at the given index,
    // shifting later rows down. An index past Rows, such as 5 with four rows, or a negative one
    // fails, and RemoveItem refuses fixed rows and indexes past the last row.
    void addItemAndRemoveItem()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setTextMatrix(1, 0, "first");
        QVERIFY(grid.AddItem("a\tb\tc\td", 1)); // surplus texts are dropped
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.TextMatrix(1, 2), QString("c"));
        QCOMPARE(grid.TextMatrix(2, 0), QString("first"));
        QVERIFY(grid.AddItem()); // at the end
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.AddItem(QString(), 5), false);
        QCOMPARE(grid.AddItem(QString(), -2), false);
        QCOMPARE(grid.RemoveItem(0), false); // a fixed row
        QCOMPARE(grid.RemoveItem(4), false);
        QVERIFY(grid.RemoveItem(1));
        // Removing row 1 pulls 'first' back up from row 2.
        QCOMPARE(grid.TextMatrix(1, 0), QString("first"));
        QCOMPARE(grid.Rows(), 3);
    }

    // Clear blanks every cell, the titles in row 0 included, but keeps the counts and the column
    // widths.
    void clearKeepsCountsAndLayout()
    {
        FlexGrid grid;
        grid.setFormatString("A|B");
        grid.setRows(10);
        grid.setColWidth(1, 500);
        grid.setTextMatrix(9, 1, "x");
        grid.Clear();
        QCOMPARE(grid.Rows(), 10);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.TextMatrix(0, 0), QString());
        QCOMPARE(grid.TextMatrix(9, 1), QString());
        QCOMPARE(grid.ColWidth(1), 500);
    }

    // Generic order puts cells that read as numbers first, compared by value with ',' as decimal
    // mark and '.' as group mark, then texts, with the empty cell ahead of the letters. Equal
    // numbers keep their input order, and 'B' sorts before 'b'. Numeric order reads texts as zero;
    // string order compares case-sensitively.
    void genericSort_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbers compare as numbers, not as text")
            << QStringList { "10", "9", "1.234,50", "-2", "0,5" }
            << int(FlexGrid::SortGenericAscending)
            << QStringList { "-2", "0,5", "9", "10", "1.234,50" };
        QTest::newRow("numbers come before texts")
            << QStringList { "banana", "3", "Abacaxi", "", "-1" }
            << int(FlexGrid::SortGenericAscending)
            << QStringList { "-1", "3", "", "Abacaxi", "banana" };
        QTest::newRow("descending reverses the generic order")
            << QStringList { "banana", "3", "Abacaxi", "12,25" }
            << int(FlexGrid::SortGenericDescending)
            << QStringList { "banana", "Abacaxi", "12,25", "3" };
        // These two values differ only in the twentieth decimal, which a double cannot hold, so
        // the expected order shows the comparison works on the digits themselves.
        QTest::newRow("fractions beyond double precision")
            << QStringList { "0,12345678901234567891", "0,12345678901234567890" }
            << int(FlexGrid::SortGenericAscending)
            << QStringList { "0,12345678901234567890", "0,12345678901234567891" };
        QTest::newRow("equal numbers keep their order, case breaks text ties")
            << QStringList { "1,0", "b", "1", "B" } << int(FlexGrid::SortGenericAscending)
            << QStringList { "1,0", "1", "B", "b" };
        QTest::newRow("numeric: texts count as zero")
            << QStringList { "2", "x", "-1" } << int(FlexGrid::SortNumericAscending)
            << QStringList { "-1", "x", "2" };
        QTest::newRow("string: case-sensitive")
            << QStringList { "b", "B", "a" } << int(FlexGrid::SortStringAscending)
            << QStringList { "B", "a", "b" };
    }
    // Column 0 holds a copy of each row's column 1 text plus '|tag', so after the sort every row
    // must still pair its cells, proving whole rows move, and the title in fixed row 0 must stay
    // put.
    void genericSort()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        FlexGrid grid;
        fillColumn(grid, 1, cells);
        for (int r = 1; r < grid.Rows(); ++r)
            grid.setTextMatrix(r, 0, cells.at(r - 1) + "|tag"); // rows move whole
        grid.setTextMatrix(0, 1, "title");
        grid.setCol(1);
        grid.setSort(order);
        QCOMPARE(column(grid, 1), expected);
        QCOMPARE(grid.TextMatrix(0, 1), QString("title")); // fixed row stays
        for (int r = 1; r < grid.Rows(); ++r)
            QCOMPARE(grid.TextMatrix(r, 0), grid.TextMatrix(r, 1) + "|tag");
    }

    // A persistent index on the '3' in row 1 must follow it to row 3, so the sort reports its row
    // moves to the model's persistent indexes.
    void sortKeepsPersistentIndexes()
    {
        FlexGrid grid;
        fillColumn(grid, 1, { "3", "1", "2" });
        QPersistentModelIndex three(grid.index(1, 1));
        grid.setCol(1);
        grid.setSort(FlexGrid::SortGenericAscending);
        QCOMPARE(three.row(), 3);
        QCOMPARE(three.data().toString(), QString("3"));
    }

    // With redraw off, writes emit no dataChanged; switching it on emits one signal spanning the
    // box around everything written, here rows 10 to 499 and columns 1 to 3. An off/on pair with
    // no writes emits nothing, and with redraw on each write emits at once.
    void redrawOffSendsOneChangeAtTheEnd()
    {
        FlexGrid grid;
        grid.setCols(5);
        grid.setRows(1000);
        QSignalSpy changed(&grid, &FlexGrid::dataChanged);
        grid.setRedraw(false);
        for (int r = 10; r < 500; ++r)
            for (int c = 1; c < 4; ++c)
                grid.setTextMatrix(r, c, "v");
        QCOMPARE(changed.count(), 0);
        grid.setRedraw(true);
        QCOMPARE(changed.count(), 1);
        const auto topLeft = changed.at(0).at(0).value<QModelIndex>();
        const auto bottomRight = changed.at(0).at(1).value<QModelIndex>();
        QCOMPARE(topLeft, grid.index(10, 1));
        QCOMPARE(bottomRight, grid.index(499, 3));
        grid.setRedraw(false);
        grid.setRedraw(true); // nothing written: nothing announced
        QCOMPARE(changed.count(), 1);
        grid.setTextMatrix(1, 1, "live");
        QCOMPARE(changed.count(), 2);
    }

    // A grid of 100000 rows and 11 columns is built, written at its far corner and grown by one
    // row; cells never written read as empty.
    void manyRowsAreCheap()
    {
        FlexGrid grid;
        grid.setCols(11);
        QVERIFY(grid.setRows(100000));
        grid.setTextMatrix(99999, 10, "last");
        QCOMPARE(grid.TextMatrix(99999, 10), QString("last"));
        QCOMPARE(grid.TextMatrix(50000, 5), QString());
        QVERIFY(grid.AddItem());
        QCOMPARE(grid.Rows(), 100001);
    }

    // The left edge sums the widths of the columns before the current one, 300 + 400 = 700 for
    // column 2, and the top edge sums the rows above, row 0's 300 plus one default row for row 2.
    // An installed provider replaces this and receives the current row and column.
    void cellRectFollowsLayoutOrProvider()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(4);
        grid.setColWidth(0, 300);
        grid.setColWidth(1, 400);
        grid.setRowHeight(0, 300);
        grid.setCurrentCell(2, 2);
        QCOMPARE(grid.CellLeft(), 700);
        QCOMPARE(grid.CellTop(), 300 + FlexGrid::DefaultRowHeight);
        QCOMPARE(grid.CellWidth(), FlexGrid::DefaultColWidth);
        QCOMPARE(grid.CellHeight(), FlexGrid::DefaultRowHeight);
        grid.setCellRectProvider([](int row, int col) { return QRect(col, row, 10, 20); });
        QCOMPARE(grid.cellRect(), QRect(2, 2, 10, 20));
    }
};

QTEST_GUILESS_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
