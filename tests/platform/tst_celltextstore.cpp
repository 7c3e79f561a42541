/*
 * Checks CellTextStore, which keeps texts by slot and column: allocate hands out slots, texts are
 * set and read by slot and column index, and release or clear gives slots back. The texts have
 * chosen lengths and characters so that each falls on one side of the boundaries that decide its
 * storage form, as the row names say. Each one is read back through text, view and equals. Other
 * cases check that rewrites, releases and column changes leave neighbours intact, that freed cells
 * come back blank, and that bytesUsed stays bounded for many short or repeatedly grown texts.
 */
#include "CellTextStore.h"

#include <QTest>

class tst_CellTextStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover ASCII, Latin-1, characters beyond it, a surrogate pair, an embedded nul and
    // 0xFF. Their lengths are 7, 8, 9, 14 and 15, where the row names say the storage form
    // changes.
    void textsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QString("A0001");
        QTest::newRow("latin-1 accents") << QString("Açúcar refinado São João");
        QTest::newRow("beyond latin-1") << QString("Pão € 1kg");
        QTest::newRow("surrogate pair") << QString::fromUtf8("caixa \xF0\x9F\x93\xA6");
        QTest::newRow("nul inside") << QString::fromLatin1("a\0b", 3);
        QTest::newRow("latin-1 0xFF") << QString(QChar(0xFF));
        QTest::newRow("one wide char") << QString(QChar(0x100));
        QTest::newRow("seven characters, in the reference") << QString("1.234,5");
        QTest::newRow("seven with nul and 0xFF") << QString::fromLatin1("\xff\0b\0\xe7\0z", 7);
        QTest::newRow("eight ASCII characters, packed") << QString("P0000000");
        QTest::newRow("eight with an accent, in the arena") << QString("A\u00e7ucar12");
        QTest::newRow("nine ASCII characters, in the arena") << QString("P00000001");
        QTest::newRow("fourteen of a number, packed") << QString("-1.234.567,8/ ");
        QTest::newRow("fourteen digits, packed") << QString("12345678901234");
        QTest::newRow("fifteen digits, in the arena") << QString("123456789012345");
        QTest::newRow("a number with a letter, in the arena") << QString("1.234.567,89x");
    }
    void textsComeBackAsWritten()
    {
        QFETCH(QString, text);
        CellTextStore store;
        store.setColumnCount(3);
        const CellTextStore::Slot odd = store.allocate();
        store.setText(odd, 1, QStringLiteral("x")); // leaves the arena at an odd offset
        const CellTextStore::Slot slot = store.allocate();
        store.setText(slot, 1, text);
        // The same text must come back through all three readers.
        QCOMPARE(store.text(slot, 1), text);
        std::u16string scratch(2, u'?'); // shorter than most texts: it grows
        QCOMPARE(store.view(slot, 1, scratch).toString(), text);
        QVERIFY(store.equals(slot, 1, text));
        // equals must reject a longer text that shares the whole stored text as its prefix.
        QVERIFY(!store.equals(slot, 1, text + u'!'));
        // The neighbour slot keeps its x, and the untouched columns 0 and 2 of the new slot read
        // as empty.
        QCOMPARE(store.text(odd, 1), QString("x"));
        QCOMPARE(store.text(slot, 0), QString());
        QCOMPARE(store.text(slot, 2), QString());
    }

    // Sequences of writes to one cell that switch between shorter, longer, Latin-1, wide and empty
    // texts.
    void rewritesKeepNeighbours_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("shorter in place") << QStringList { "1.234,56", "7,5" };
        QTest::newRow("longer appended") << QStringList { "7,5", "1.234.567,89" };
        QTest::newRow("latin-1 over wide") << QStringList { "€€€€", "abcd" };
        QTest::newRow("wide over latin-1") << QStringList { "abcdefgh", "€" };
        QTest::newRow("blank then text") << QStringList { "abc", "", "d" };
        QTest::newRow("text then blank") << QStringList { "abc", "" };
        QTest::newRow("every form in turn") << QStringList { "1234567", "123456789012345", "7,5",
            "1.234.567,89", "€", "ABCDEFGH", "ABCDEFGHI", "31/12/2025", "é" };
    }
    void rewritesKeepNeighbours()
    {
        QFETCH(QStringList, writes);
        CellTextStore store;
        store.setColumnCount(2);
        const CellTextStore::Slot before = store.allocate();
        const CellTextStore::Slot slot = store.allocate();
        const CellTextStore::Slot after = store.allocate();
        // before is written first and after only after the rewrites, so after's text lands behind
        // whatever the rewrites added; both must survive untouched.
        store.setText(before, 0, QStringLiteral("y"));
        for (const QString &text : writes) {
            store.setText(slot, 0, text);
            QCOMPARE(store.text(slot, 0), text);
        }
        store.setText(after, 0, QStringLiteral("zz"));
        QCOMPARE(store.text(before, 0), QString("y"));
        QCOMPARE(store.text(slot, 0), writes.constLast());
        QCOMPARE(store.text(after, 0), QString("zz"));
        // Column 1 is never written, so the slot is blank exactly when the last write was empty.
        QCOMPARE(store.isBlank(slot), writes.constLast().isEmpty());
    }

    // A released slot is the next one handed out, and it comes back blank in every column.
    // BlankSlot reads as blank, releasing it does nothing, and allocate does not return it.
    void releasedSlotsComeBackBlank()
    {
        CellTextStore store;
        store.setColumnCount(2);
        const CellTextStore::Slot slot = store.allocate();
        store.setText(slot, 0, QStringLiteral("old"));
        store.setText(slot, 1, QStringLiteral("velho"));
        store.release(slot);
        const CellTextStore::Slot again = store.allocate();
        QCOMPARE(again, slot);
        QVERIFY(store.isBlank(again));
        QCOMPARE(store.text(again, 1), QString());
        QVERIFY(store.isBlank(CellTextStore::BlankSlot));
        store.release(CellTextStore::BlankSlot); // ignored
        QVERIFY(store.allocate() != CellTextStore::BlankSlot);
    }

    // Shrinking to two columns drops column 2: a write there is ignored, growing back shows it
    // empty, and column 1 keeps its text. Reads at 7 or -1 give an empty text.
    void droppedColumnsComeBackBlank()
    {
        CellTextStore store;
        store.setColumnCount(3);
        const CellTextStore::Slot slot = store.allocate();
        store.setText(slot, 1, QStringLiteral("b"));
        store.setText(slot, 2, QStringLiteral("c"));
        store.setColumnCount(2);
        store.setText(slot, 2, QStringLiteral("out of range")); // ignored
        store.setColumnCount(3);
        QCOMPARE(store.text(slot, 1), QString("b"));
        QCOMPARE(store.text(slot, 2), QString());
        QCOMPARE(store.text(slot, 7), QString());
        QCOMPARE(store.text(slot, -1), QString());
    }

    void rewritingManyTimesStaysCompact()
    {
        // Every rewrite grows the text, so none fits in place: without compaction the arena
        // would hold every version ever written.
        CellTextStore store;
        store.setColumnCount(1);
        constexpr int Rows = 2000;
        std::vector<CellTextStore::Slot> slots;
        for (int r = 0; r < Rows; ++r) {
            slots.push_back(store.allocate());
            store.setText(slots.back(), 0, QString::number(r));
        }
        for (int round = 1; round <= 40; ++round) {
            for (int r = 0; r < Rows; ++r)
                store.setText(slots[std::size_t(r)], 0, QString(round, u'x') + QString::number(r));
        }
        // Every 97th row is sampled, from row 0 up to row 1940.
        for (int r = 0; r < Rows; r += 97)
            QCOMPARE(store.text(slots[std::size_t(r)], 0), QString(40, u'x') + QString::number(r));
        // Live text is 2000 rows of 40 x plus at most 4 digits, 88000 characters. The bound allows
        // 4 bytes per character, 16 per slot and 256 KiB of slack, 646144 bytes in all. Keeping
        // every version would need 2000 x (1 + ... + 40) = 1.64 million characters.
        const qint64 live = Rows * (40 + 4);
        QVERIFY2(store.bytesUsed() < 4 * live + Rows * 8 * 2 + 256 * 1024,
            qPrintable(QString::number(store.bytesUsed())));
    }

    /// Units, codes and numbers of a declaration cost their references alone.
    void shortTextsTakeNoArenaBytes()
    {
        CellTextStore store;
        store.setColumnCount(3);
        constexpr int Rows = 20000;
        for (int r = 0; r < Rows; ++r) {
            const CellTextStore::Slot slot = store.allocate();
            store.setText(slot, 0, QStringLiteral("P%1").arg(r, 7, 10, QChar(u'0')));
            store.setText(slot, 1, QStringLiteral("12.%1,56").arg(r % 1000, 3, 10, QChar(u'0')));
            store.setText(slot, 2, QStringLiteral("P\u00c7"));
        }
        // Slot numbers run up to Rows, so slot 20000 holds the texts of r = 19999: P0019999,
        // 12.999,56 and PÇ. The bound below is 2 x 3 columns x 20001 slots x 8 bytes = 960048.
        QCOMPARE(store.text(Rows, 0), QString("P0019999"));
        QCOMPARE(store.text(Rows, 1), QString("12.999,56"));
        QCOMPARE(store.text(Rows, 2), QString("P\u00c7"));
        // The references, grown by doubling: no more than twice their own size.
        QVERIFY2(store.bytesUsed() <= 2 * 3 * (Rows + 1) * 8,
            qPrintable(QString::number(store.bytesUsed())));
    }

    // Over nine million a characters, ended by a euro sign that lies outside Latin-1. The text
    // must come back at full size and compare equal, and a later short write must replace it.
    void aTextLongerThanTheLengthFieldComesBack()
    {
        CellTextStore store;
        store.setColumnCount(1);
        const CellTextStore::Slot slot = store.allocate();
        const QString huge = QString(9 * 1024 * 1024, u'a') + u'€';
        store.setText(slot, 0, huge);
        QCOMPARE(store.text(slot, 0).size(), huge.size());
        QVERIFY(store.equals(slot, 0, huge));
        store.setText(slot, 0, QStringLiteral("short"));
        QCOMPARE(store.text(slot, 0), QString("short"));
    }

    // clear keeps the column count but blanks every slot and restarts numbering, so the first
    // allocate returns the same slot as before.
    void clearForgetsEverything()
    {
        CellTextStore store;
        store.setColumnCount(2);
        const CellTextStore::Slot slot = store.allocate();
        store.setText(slot, 0, QStringLiteral("a"));
        store.clear();
        QCOMPARE(store.columnCount(), 2);
        QCOMPARE(store.text(slot, 0), QString());
        QCOMPARE(store.allocate(), slot); // numbering starts again
    }
};

QTEST_GUILESS_MAIN(tst_CellTextStore)
#include "tst_celltextstore.moc"
