/*
 * Exercises StockItemBuilder, which places item records side by side in shared blocks, and the
 * StockItem handles it returns. Helpers give each item texts naming both its column and its
 * number, and distance() measures how far apart two records lie in memory. With these, the tests
 * check that consecutive records share a block and that editing one item leaves neighbours and
 * earlier copies untouched. They also check that items outlive the builder and their list, that
 * equality ignores where a record lies, that an oversized record does not break the packing of the
 * others, and that block reference counts survive copying on several threads.
 */
#include "../support/StockTestPrinters.h"
#include "StockItemBuilder.h"

#include <QTest>

#include <thread>

namespace {

/// Texts that tell the item and the column apart.
std::array<QString, StockColumnCount> textsOf(int item)
{
    std::array<QString, StockColumnCount> texts;
    for (StockColumn c : StockColumns)
        texts[std::size_t(c)] = stockColumnName(c) + u'#' + QString::number(item);
    return texts;
}

StockItemTexts viewsOf(const std::array<QString, StockColumnCount> &texts)
{
    StockItemTexts views;
    // The views point into texts. In make(viewsOf(textsOf(i))) that array is a temporary that
    // lasts only to the end of the full expression, so make must copy the characters before it
    // returns.
    for (std::size_t c = 0; c < views.size(); ++c)
        views[c] = texts[c];
    return views;
}

void compareTexts(const StockItem &item, const std::array<QString, StockColumnCount> &texts)
{
    for (StockColumn c : StockColumns)
        QCOMPARE(item.view(c), QStringView(texts[std::size_t(c)]));
}

/// Bytes between the starts of two items' first texts.
qptrdiff distance(const StockItem &a, const StockItem &b)
{
    // Casting to char makes the difference a count of bytes. It is meaningful only when both
    // records lie in the same block.
    return reinterpret_cast<const char *>(b.view(StockColumn::Codigo).data())
        - reinterpret_cast<const char *>(a.view(StockColumn::Codigo).data());
}

} // namespace

class tst_StockItemBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsShareBlocksYetStayApart();
    void itemsOutliveBuilderAndList();
    void textFromARecordOfTheSameBlock();
    void equalityWhereverTheRecordsStand();
    void recordLargerThanABlock();
    void manyItemsAcrossBlocks();
    void emptyAndDefaultItems();
    void itemsCopiedAndDroppedOnOtherThreads();
};

void tst_StockItemBuilder::itemsShareBlocksYetStayApart()
{
    StockItemBuilder builder;
    QList<StockItem> items;
    for (int i = 0; i < 3; ++i)
        items.append(builder.make(viewsOf(textsOf(i))));
    // One after the other in one block: each record is its eleven ends and its texts.
    const qptrdiff first = distance(items[0], items[1]);
    // Item 0's eleven texts total 101 characters, 202 bytes as UTF-16, so a gap under 256 bytes
    // means item 1's record starts right after item 0's.
    QVERIFY(first > 0 && first < 256);
    QVERIFY(distance(items[1], items[2]) > 0 && distance(items[1], items[2]) < 256);

    const QStringView before0 = items[0].view(StockColumn::Descricao);
    const QStringView before2 = items[2].view(StockColumn::Imposto);
    // The copy is taken before the edits and shares items[1]'s record; editing items[1] must not
    // reach it.
    StockItem copy = items[1];
    items[1].setText(StockColumn::Descricao, u"trocado"_qs);
    items[1].setText(StockColumn::Codigo, QString());

    QCOMPARE(items[1].text(StockColumn::Descricao), u"trocado"_qs);
    QCOMPARE(items[1].text(StockColumn::Codigo), QString());
    QCOMPARE(items[1].text(StockColumn::Imposto), u"Imposto#1"_qs);
    // Views taken before the edit still read the old texts, so the neighbours' records were
    // neither moved nor overwritten.
    QCOMPARE(before0, QStringView(u"Descricao#0"));
    QCOMPARE(before2, QStringView(u"Imposto#2"));
    compareTexts(items[0], textsOf(0));
    compareTexts(items[2], textsOf(2));
    compareTexts(copy, textsOf(1)); // the copy kept the shared record
    // The copy still points at the original place, one record after items[0].
    QCOMPARE(distance(items[0], copy), first);
}

void tst_StockItemBuilder::itemsOutliveBuilderAndList()
{
    StockItem kept;
    {
        StockItemBuilder builder;
        QList<StockItem> items;
        for (int i = 0; i < 1000; ++i)
            items.append(builder.make(viewsOf(textsOf(i))));
        // kept is a copy, while the list and the builder die at the end of this scope, so kept's
        // own reference must keep its block alive.
        kept = items.at(500);
    }
    compareTexts(kept, textsOf(500));
    StockItem moved = std::move(kept);
    compareTexts(moved, textsOf(500));
    QCOMPARE(kept, StockItem()); // what was moved from has no texts left
}

void tst_StockItemBuilder::textFromARecordOfTheSameBlock()
{
    StockItemBuilder builder;
    StockItem a = builder.make(viewsOf(textsOf(1)));
    StockItem b = builder.make(viewsOf(textsOf(2)));
    // Its own text into another column, then a text of its neighbour in the block.
    b.setText(StockColumn::Codigo, b.view(StockColumn::Unidade));
    // Codigo now reads "Unidade#2", so copying it back leaves Unidade as it was, which is why
    // expected keeps that column from textsOf(2).
    b.setText(StockColumn::Unidade, b.view(StockColumn::Codigo));
    // This text comes from a, the neighbouring record in the same block, and a must stay intact.
    b.setText(StockColumn::Tipo, a.view(StockColumn::Tipo));
    std::array<QString, StockColumnCount> expected = textsOf(2);
    expected[std::size_t(StockColumn::Codigo)] = u"Unidade#2"_qs;
    expected[std::size_t(StockColumn::Tipo)] = u"Tipo#1"_qs;
    compareTexts(b, expected);
    compareTexts(a, textsOf(1));
}

void tst_StockItemBuilder::equalityWhereverTheRecordsStand()
{
    const std::array<QString, StockColumnCount> texts = textsOf(7);
    StockItemBuilder one;
    StockItemBuilder other;
    // The discarded item makes fromBuilder the second record in its block, while fromOther is the
    // first in its own.
    one.make(viewsOf(textsOf(0))); // the records stand at different places
    const StockItem fromBuilder = one.make(viewsOf(texts));
    const StockItem fromOther = other.make(viewsOf(texts));
    const StockItem alone(viewsOf(texts));
    StockItem edited;
    for (StockColumn c : StockColumns)
        edited.setText(c, texts[std::size_t(c)]);
    QCOMPARE(fromBuilder, fromOther);
    QCOMPARE(fromBuilder, alone);
    QCOMPARE(edited, fromOther);

    StockItem changed = fromBuilder;
    changed.setText(StockColumn::Imposto, u"Imposto#8"_qs);
    QVERIFY(!(changed == fromBuilder));
    // The same characters split otherwise between two columns.
    std::array<QString, StockColumnCount> shifted = texts;
    // Trace: "Codigo#7" and "Descricao#7" become "Codigo#7D" and "escricao#7", the same characters
    // in the same order with only the boundary moved.
    shifted[0] = texts[0] + u'D';
    shifted[1] = texts[1].mid(1);
    QVERIFY(!(other.make(viewsOf(shifted)) == fromBuilder));
}

void tst_StockItemBuilder::recordLargerThanABlock()
{
    StockItemBuilder builder;
    const StockItem before = builder.make(viewsOf(textsOf(1)));
    std::array<QString, StockColumnCount> huge = textsOf(2);
    huge[std::size_t(StockColumn::Descricao)]
        = QString(qsizetype(StockItemBuilder::MaxBlockBytes), u'x'); // twice the cap in bytes
    // The large record is made between two normal ones, so both neighbours can be checked.
    const StockItem large = builder.make(viewsOf(huge));
    const StockItem after = builder.make(viewsOf(textsOf(3)));
    compareTexts(large, huge);
    compareTexts(before, textsOf(1));
    compareTexts(after, textsOf(3));
    // The large record went to a block of its own: the next one follows the one before.
    QVERIFY(distance(before, after) > 0 && distance(before, after) < 256);
}

void tst_StockItemBuilder::manyItemsAcrossBlocks()
{
    // About 10 MB of records: blocks from the first size up to the cap, each filled to its end.
    constexpr int Count = 40000;
    StockItemBuilder builder;
    QList<StockItem> items;
    for (int i = 0; i < Count; ++i) {
        std::array<QString, StockColumnCount> texts = textsOf(i);
        // i % 89 adds 0 to 88 non-ASCII characters, so record sizes vary and block ends fall at
        // varying offsets.
        texts[std::size_t(StockColumn::Descricao)] += QString(i % 89, u'ç');
        items.append(builder.make(viewsOf(texts)));
    }
    // All items are checked only after every record is made, so a later block that overwrote an
    // earlier record would show here.
    for (int i = 0; i < Count; ++i) {
        std::array<QString, StockColumnCount> texts = textsOf(i);
        texts[std::size_t(StockColumn::Descricao)] += QString(i % 89, u'ç');
        for (StockColumn c : StockColumns) {
            // A plain comparison with QFAIL names the item and column in the message and stops at
            // the first mismatch.
            if (items.at(i).view(c) != texts[std::size_t(c)])
                QFAIL(qPrintable(u"item %1, %2"_qs.arg(i).arg(stockColumnName(c))));
        }
    }
}

void tst_StockItemBuilder::emptyAndDefaultItems()
{
    const StockItem none;
    StockItemBuilder builder;
    // A builder record made from all-empty views must equal a default item, as must an item built
    // directly from them.
    const StockItem empty = builder.make(StockItemTexts {});
    const StockItem alone { StockItemTexts {} };
    for (StockColumn c : StockColumns) {
        QVERIFY(none.view(c).isEmpty());
        QVERIFY(none.text(c).isEmpty());
        QVERIFY(empty.view(c).isEmpty());
    }
    QCOMPARE(none, empty);
    QCOMPARE(empty, alone);

    // The edited copy starts from a default item, and setting Total on it must leave none's Total
    // empty.
    StockItem edited = none;
    edited.setText(StockColumn::Total, u"1,00"_qs);
    QCOMPARE(edited.text(StockColumn::Total), u"1,00"_qs);
    QVERIFY(edited.view(StockColumn::Codigo).isEmpty());
    QVERIFY(none.view(StockColumn::Total).isEmpty());
    edited.setText(StockColumn::Total, QString());
    // Clearing the only text brings the item back to equality with a default one.
    QCOMPARE(edited, none);
}

void tst_StockItemBuilder::itemsCopiedAndDroppedOnOtherThreads()
{
    // The blocks' counts go up and down from several threads at once; the last one out frees.
    constexpr int Count = 20000;
    QList<StockItem> items;
    {
        StockItemBuilder builder;
        for (int i = 0; i < Count; ++i)
            items.append(builder.make(viewsOf(textsOf(i))));
    }
    // The list is taken by value, and detach() makes QList copy each StockItem, so each round
    // raises and then lowers every block's count on that thread.
    const auto churn = [](QList<StockItem> mine) {
        for (int round = 0; round < 4; ++round) {
            QList<StockItem> copies = mine;
            copies.detach();
        }
    };
    // kept holds a reference of its own, so its block must survive every other holder letting go.
    const StockItem kept = items.at(Count / 2);
    // std::thread copies items on this thread before the thread starts, so clear() below drops
    // only this thread's references while both threads still churn theirs.
    std::thread first(churn, items);
    std::thread second(churn, items);
    items.clear();
    first.join();
    second.join();
    compareTexts(kept, textsOf(Count / 2)); // its block was not freed under it
}

QTEST_GUILESS_MAIN(tst_StockItemBuilder)
#include "tst_stockitembuilder.moc"
