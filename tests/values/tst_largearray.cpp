#include "LargeArray.h"

#include <QTest>

#include <cstdint>
#include <vector>

/// The array that holds a grid's million cells: its values survive every growth, the small
/// block from the C library as much as the mapped one that moves its pages.
class tst_LargeArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void growthKeepsValues_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("small") << qsizetype(1000);
        QTest::newRow("across the mapped size") << qsizetype(LargeBlock::MappedFrom / 8 + 3);
        QTest::newRow("mapped, grown several times") << qsizetype(5 * LargeBlock::MappedFrom / 8);
    }
    void growthKeepsValues()
    {
        QFETCH(qsizetype, count);
        LargeArray<std::uint64_t> values;
        for (qsizetype i = 0; i < count; ++i)
            values.push_back(std::uint64_t(i) * 2654435761u);
        QCOMPARE(values.size(), std::size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (values[std::size_t(i)] != std::uint64_t(i) * 2654435761u)
                QFAIL(qPrintable(QStringLiteral("entry %1 changed").arg(i)));
        }
        // A copy is its own memory; the original moves out whole.
        LargeArray<std::uint64_t> copy = values;
        copy[0] = 7;
        QCOMPARE(values[0], std::uint64_t(0));
        LargeArray<std::uint64_t> moved = std::move(values);
        QCOMPARE(moved.size(), std::size_t(count));
        QCOMPARE(moved[std::size_t(count - 1)], std::uint64_t(count - 1) * 2654435761u);
    }

    void resizeValueInitialises()
    {
        struct Row
        {
            std::uint32_t slot = 0;
            int height = -1;
        };
        LargeArray<Row> rows;
        rows.resize(3);
        rows[1].height = 20;
        rows.clear(); // keeps the memory, so the next fill must not see the old rows
        rows.resize(2 * LargeBlock::MappedFrom / sizeof(Row));
        QCOMPARE(rows[1].height, -1);
        QCOMPARE(rows[rows.size() - 1].height, -1);
        rows.resize(1);
        QCOMPARE(rows.size(), std::size_t(1));
    }

    /// A grid's rows are inserted and removed one at a time, at its ends and in between.
    void insertAndEraseMoveTheRest()
    {
        LargeArray<int> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(i);
        values.insert(0, -1);
        values.insert(3, 99);
        values.insert(values.size(), 100);
        QCOMPARE(std::vector<int>(values.begin(), values.end()),
            std::vector<int>({ -1, 0, 1, 99, 2, 3, 4, 100 }));
        values.erase(3);
        values.erase(0);
        values.erase(values.size() - 1);
        QCOMPARE(
            std::vector<int>(values.begin(), values.end()), std::vector<int>({ 0, 1, 2, 3, 4 }));
        // An entry of the array itself, inserted while the array grows.
        LargeArray<int> grown;
        grown.push_back(42);
        while (grown.size() < grown.capacity())
            grown.push_back(0);
        grown.insert(1, grown[0]);
        QCOMPARE(grown[1], 42);
    }

    void extendAppendsRoom()
    {
        LargeArray<char> bytes;
        for (int i = 0; i < 300000; ++i) {
            char *at = bytes.extend(17);
            std::fill(at, at + 17, char('a' + i % 26));
        }
        QCOMPARE(bytes.size(), std::size_t(300000 * 17));
        QCOMPARE(bytes[17 * 299999 + 16], char('a' + 299999 % 26));
        QCOMPARE(bytes[17 * 1234], char('a' + 1234 % 26));
    }
};

QTEST_APPLESS_MAIN(tst_LargeArray)
#include "tst_largearray.moc"
