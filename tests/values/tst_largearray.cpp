#include "LargeArray.h"

#include <QTest>

#include <cstdint>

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
