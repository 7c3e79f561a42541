#include "RowTaxCache.h"

#include "FlexGrid.h"

#include <QTest>

/// The taxes remembered by row follow the grid's rows as they are inserted, removed and
/// written, and a fill with Redraw off leaves nothing that could be stale.
class tst_RowTaxCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheRows()
    {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(4);
        RowTaxCache cache(grid);
        QVERIFY(cache.usable());
        QVERIFY(!cache.value(1));
        cache.remember(1, Money::fromRaw(10));
        cache.remember(3, Money::fromRaw(30));
        cache.remember(4, Money::fromRaw(40)); // beyond the rows: ignored
        QCOMPARE(cache.value(1)->raw(), qint64(10));
        QVERIFY(!cache.value(4));

        QVERIFY(grid.AddItem(QString(), 2)); // rows 1, new 2, 3 -> 4
        QVERIFY(cache.usable());
        QCOMPARE(cache.value(1)->raw(), qint64(10));
        QVERIFY(!cache.value(2));
        QCOMPARE(cache.value(4)->raw(), qint64(30));

        QVERIFY(grid.RemoveItem(1));
        QVERIFY(cache.usable());
        QVERIFY(!cache.value(1));
        QCOMPARE(cache.value(3)->raw(), qint64(30));

        QVERIFY(grid.setTextMatrix(3, 1, QStringLiteral("5"))); // the row changed
        QVERIFY(!cache.value(3));
    }

    /// Rows inserted before any value was remembered are followed too: the first value
    /// remembered after them lands on its row.
    void rowsAddedBeforeTheFirstValue()
    {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(2);
        RowTaxCache cache(grid);
        grid.setRows(1000);
        QVERIFY(cache.usable());
        cache.remember(999, Money::fromRaw(7));
        QCOMPARE(cache.value(999)->raw(), qint64(7));
        QVERIFY(grid.RemoveItem(500));
        QCOMPARE(cache.value(998)->raw(), qint64(7));
    }

    void fillWithRedrawOffForgetsEverything()
    {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(3);
        RowTaxCache cache(grid);
        cache.remember(1, Money::fromRaw(10));
        grid.setRedraw(false);
        QVERIFY(!cache.usable());
        grid.setRows(100000);
        QVERIFY(grid.setTextMatrix(1, 0, QStringLiteral("x")));
        grid.setRedraw(true);
        QVERIFY(cache.usable());
        QVERIFY(!cache.value(1));
        cache.remember(99999, Money::fromRaw(5));
        QCOMPARE(cache.value(99999)->raw(), qint64(5));
    }
};

QTEST_GUILESS_MAIN(tst_RowTaxCache)
#include "tst_rowtaxcache.moc"
