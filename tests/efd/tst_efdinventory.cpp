/*
 * Tests the reading of EFD text files into a stock inventory. EfdRecordReader splits bytes into
 * pipe-delimited records with their line numbers. EfdNumberText writes numbers as the grid shows
 * them. EfdInventory::read and readFile turn the records into items in display form, reporting
 * problems, unmapped units and cancellation. The records() helper feeds the reader through a fill
 * callback in pieces of a chosen size, so record splitting is checked across buffer boundaries.
 * The EfdFixtures functions supply whole files; with() gives one with a piece of text replaced.
 * SpecialFiles makes a FIFO for the refusal test.
 */
#include "EfdInventory.h"
#include "EfdNumberText.h"
#include "StockColumnFormat.h"

#include "DisplayPattern.h"
#include "EfdRecordReader.h"

#include "../support/EfdFixtures.h"
#include "../support/SpecialFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace EfdFixtures;

namespace {

/// Every record of `bytes` as "line:REG|field|...", read in pieces of at most `piece` bytes.
QStringList records(const QByteArray &bytes, qint64 piece, EfdRecordReader::Stop *stop = nullptr,
    bool *utf8 = nullptr)
{
    // A fresh reader for each call, so the line numbers and the UTF-8 check cover only these
    // bytes.
    EfdRecordReader reader;
    QStringList seen;
    qsizetype done = 0;
    const EfdRecordReader::Stop stopped = reader.read(
        [&](char *buffer, qint64 size) {
            // Each fill copies at most min(size, piece) bytes and returns 0 once every byte has
            // been handed over. For example, with piece 7 and a large buffer, seven bytes arrive
            // per call.
            const qsizetype count = qMin<qsizetype>(qMin(size, piece), bytes.size() - done);
            std::copy_n(bytes.constData() + done, count, buffer);
            done += count;
            return qint64(count);
        },
        [&](qint64 line, const EfdRecordReader::Fields &fields) {
            QStringList texts;
            for (QByteArrayView f : fields)
                texts.append(QString::fromLatin1(f));
            seen.append(QString::number(line) + u':' + texts.join(u'|'));
            return true;
        });
    if (stop)
        *stop = stopped;
    if (utf8)
        *utf8 = reader.validUtf8();
    return seen;
}

EfdInventory::Options defaults()
{
    return {};
}

} // namespace

class tst_EfdInventory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsInAnyPieces_data()
    {
        QTest::addColumn<qint64>("piece");
        QTest::newRow("1 byte") << qint64(1);
        QTest::newRow("7 bytes") << qint64(7);
        // 1 << 20 bytes is more than the whole input, so it arrives in one call. Pieces of 1 and 7
        // split records and CR LF pairs across calls.
        QTest::newRow("whole") << qint64(1 << 20);
    }

    void recordsInAnyPieces()
    {
        QFETCH(qint64, piece);
        const QByteArray bytes
            = "\xEF\xBB\xBF|0000|a||b|\r\n\r\n   \r\n|0200|X|\n|H010|\r\n|9999|5|\r\n"
              "signature \xFF\xFE|0200|Y|";
        EfdRecordReader::Stop stop {};
        bool utf8 = false;
        QCOMPARE(records(bytes, piece, &stop, &utf8),
            (QStringList { "1:0000|a||b", "4:0200|X", "5:H010", "6:9999|5" }));
        QCOMPARE(stop, EfdRecordReader::Stop::End);
        QVERIFY(utf8); // the bytes after |9999| do not count
    }

    void stops()
    {
        EfdRecordReader::Stop stop {};
        // With no |9999| record and no final newline, the last line is still delivered, and the
        // stop is Eof instead of End.
        QCOMPARE(records("|0000|\r\n|0200|X", 100, &stop), (QStringList { "1:0000", "2:0200|X" }));
        QCOMPARE(stop, EfdRecordReader::Stop::Eof);

        const QByteArray longLine
            = "|0000|\n|0200|" + QByteArray(EfdRecordReader::MaxLineBytes + 1, 'x') + "|\n|9999|\n";
        QCOMPARE(records(longLine, 1 << 20, &stop), QStringList { "1:0000" });
        QCOMPARE(stop, EfdRecordReader::Stop::LongLine);
    }

    void looksLikeEfd_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("efd");
        // Only a start with the |0000| record counts, after an optional UTF-8 mark and blank
        // lines. A |0200| start or a stock file beginning "1|123|" is refused.
        QTest::newRow("plain") << QByteArray("|0000|017|") << true;
        QTest::newRow("mark and blank line") << QByteArray("\xEF\xBB\xBF\r\n|0000|") << true;
        QTest::newRow("csv") << QByteArray("Codigo;Descricao\r\n") << false;
        QTest::newRow("another record") << QByteArray("|0200|A|") << false;
        QTest::newRow("stock file") << QByteArray("\xEF\xBB\xBF"
                                                  "1|123|")
                                    << false;
    }

    void looksLikeEfd()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, efd);
        QCOMPARE(EfdRecordReader::looksLikeEfd(head), efd);
    }

    /// The encoding is decided once, over every byte up to |9999|: one Latin-1 byte in the
    /// last record makes the whole file Latin-1, the firm's name read before it included.
    void encodingDecidedOnce()
    {
        // (Without "Água": its 0x81 byte read as Windows-1252 is a control character.)
        const QByteArray utf8Name
            = with("|H990|13|", "|H990|Pre\xE7o|", with("|Água mineral", "|Agua mineral"));
        const EfdInventory inventory = EfdInventory::read(utf8Name, defaults());
        QVERIFY2(inventory.ok(), qPrintable(EfdInventory::problemsMessage(inventory.problems())));
        // The file is UTF-8 apart from the one byte 0xE7 in the H990 record, so the whole file is
        // read as Latin-1, and the two UTF-8 bytes of "é" become "Ã©".
        QCOMPARE(inventory.header().nome, QStringLiteral("ComÃ©rcio Exemplo Ltda"));

        const EfdInventory clean = EfdInventory::read(latin1(), defaults());
        // With the latin1() fixture, the same name comes out as written.
        QCOMPARE(clean.header().nome, QStringLiteral("Comércio Exemplo Ltda"));
    }

    void itemsInDisplayForm()
    {
        EfdInventory inventory = EfdInventory::read(clean(), defaults());
        QVERIFY(inventory.ok());
        QCOMPARE(inventory.count(), 4);
        QCOMPARE(inventory.leftOut(), 2);
        QCOMPARE(inventory.chosen(), 1);
        QCOMPARE(inventory.header().data, QStringLiteral("31/01/2025"));
        QCOMPARE(inventory.header().finalidade, QStringLiteral("1"));
        QStringList texts;
        for (QStringView t : inventory.item(1))
            texts.append(t.toString());
        // Item 1 in display form, with a comma decimal: three places for the quantity "3,000" and
        // two for amounts such as "10,33". The last, empty field is kept.
        QCOMPARE(texts,
            (QStringList { "B2", "Café torrado 500 g", "PCT", "0", "3,000", "10,33", "31,00",
                "18,00", "0,00", "0,00", "" }));
    }

    void unitMapping()
    {
        EfdInventory inventory
            = EfdInventory::read(with("|H010|D4|UN|", "|H010|D4|FRASCO|"), defaults());
        // An unmapped FRASCO unit leaves the inventory not ok and with no items. After setUnitMap,
        // the same object becomes ok without a new read, and item 3 shows FR.
        QVERIFY(!inventory.ok());
        QCOMPARE(inventory.count(), 0);
        QCOMPARE(inventory.longUnits(), (QList<std::pair<QString, qint64>> { { "FRASCO", 1 } }));
        inventory.setUnitMap({ { QStringLiteral("FRASCO"), QStringLiteral("FR") } });
        QVERIFY(inventory.ok());
        QCOMPARE(inventory.item(3)[std::size_t(StockColumn::Unidade)], u"FR");
    }

    /// The EFD's numbers shown as the grid's patterns show them, to the character.
    void numbersAsTheGridShowsThem()
    {
        const DisplayPattern three(StockColumnFormat::pattern(StockColumn::Quantidade));
        const DisplayPattern two(StockColumnFormat::pattern(StockColumn::Total));
        // The list covers leading zeros, a bare ",5" and "5,", values at the edge of rounding such
        // as "1,995" and "0,004999", and up to 14 integer digits.
        QStringList numbers { "0", "00", ",5", "5,", "0,005", "0,004999", "1,995", "9,999",
            "99,995", "999,9951", "1000", "123456,7", "1234567,891", "12345678901234,995",
            "99999999999999,999", "0001,2", "2,004999", "10,333333", "12,5" };
        for (int i = 0; i < 2000; ++i) { // more digits and places, rounding at every place
            // Remainders of products with two primes spread the numbers without a random seed. For
            // example, i = 1 gives "7919,104729"; the decimal part drops leading zeros, so it has
            // up to seven places.
            const int whole = (i * 7919) % 100000;
            const int places = (i * 104729) % 10000000;
            numbers.append(QString::number(whole) + u',' + QString::number(places));
        }
        QString shown;
        for (const QString &n : numbers) {
            // display writes into the reused shown string. Each result must match the grid's
            // pattern exactly, at three places for Quantidade and two for Total.
            EfdNumberText::display(n.toLatin1(), 3, shown);
            QCOMPARE(shown, three.apply(n));
            EfdNumberText::display(n.toLatin1(), 2, shown);
            QCOMPARE(shown, two.apply(n));
        }
    }

    void fileRefusals()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QVERIFY(SpecialFiles::make(SpecialFiles::Kind::Fifo, fifo));
        const EfdInventory refused = EfdInventory::readFile(fifo, defaults());
        QCOMPARE(refused.problems().size(), 1);
        QCOMPARE(refused.problems().front().line, 0);
        QVERIFY2(refused.problems().front().text.contains(u"FIFO"),
            qPrintable(refused.problems().front().text));

        const QString path = dir.filePath(QStringLiteral("efd.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(clean());
        file.close();
        QVERIFY(EfdInventory::readFile(path, defaults()).ok());

        qint64 reports = 0;
        const EfdInventory cancelled
            = EfdInventory::readFile(path, defaults(), [&](qint64 done, qint64 total) {
                  ++reports;
                  return done < total;
              });
        QVERIFY(cancelled.cancelled());
        QVERIFY(!cancelled.ok());
        QCOMPARE(cancelled.count(), 0);
        QVERIFY(reports >= 2);
    }
};

// Only a QCoreApplication is created; nothing here needs a window.
QTEST_GUILESS_MAIN(tst_EfdInventory)
#include "tst_efdinventory.moc"
