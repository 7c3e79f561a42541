// The fast declaration reader against RapidJSON's: the same events wherever it reads a
// document whole, a beginning of them wherever it gives up.

#include "../../support/JsonReadingsCompared.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using jsontest::JsonReadings;

// Each test writes its bytes into one file of a temporary folder and hands the path to
// jsontest::readBoth, which reads it with both readers and returns their event lists, whether each
// read the document whole, and a description of where they part (empty when they agree).
class tst_TextJsonReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call writes the same doc.json and truncates it, so a test sees only its own bytes. A
    // failed open or a short write returns an empty path instead.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // The default stopAfter is the largest std::size_t, so no real document reaches it;
    // handlerThatStops passes smaller counts so the handler asks to stop after that many events.
    JsonReadings readBoth(const QByteArray &bytes, std::size_t stopAfter = std::size_t(-1))
    {
        return jsontest::readBoth(write(bytes), stopAfter);
    }

private Q_SLOTS:
    // readWhole says whether the fast reader must read the document to its end by itself. False
    // rows are ones it must give up on, while still reporting the same first events that RapidJSON
    // reports.
    void agreesWithRapidJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readWhole");

        // Read whole by the fast reader.
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("empty list, blanks around") << QByteArray(" \r\n\t[ ]\n") << true;
        QTest::newRow("a text alone") << QByteArray("\"s\xc3\xb3 um texto\"") << true;
        QTest::newRow("declaration")
            << QByteArray("{\"CNPJ\": \"1\", \"Itens\": [{\"Codigo\": \"A\","
                          " \"Descricao\": \"A\xc3\xa7\"}, {}]}")
            << true;
        QTest::newRow("nested empties")
            << QByteArray("{\"a\": {}, \"b\": [], \"c\": [[], {}, \"x\"]}") << true;
        QTest::newRow("indented") << QByteArray(
            "{\n\t\t\"a\":\r\n                    \"b\"  ,\n"
            "                        \"c\" : [ \"d\" , \"e\" ] }")
                                  << true;
        // The key and the value hold every one-character escape that the fast reader reads whole:
        // quote, backslash, slash, b, f, n, r and t.
        QTest::newRow("one-character escapes")
            << QByteArray("{\"a\\\"b\": \"x\\\"y\\\\z\\/w\\b\\f\\n\\r\\t\"}") << true;
        QTest::newRow("two, three and four bytes") << QByteArray(
            "[\"\xc3\xa9\", \"\xe2\x82\xac\", \"\xf0\x9f\x98\x80\", \"\xf4\x8f\xbf\xbf\","
            " \"\xed\x9f\xbf\", \"\xee\x80\x80\"]") << true;
        // A 100-byte run, and an 82-byte text with a two-byte sequence in its middle and an escape
        // at its end, so long texts are read across runs of plain bytes.
        QTest::newRow("long texts") << QByteArray("[\"" + QByteArray(100, 'a') + "\", \""
            + QByteArray(40, 'b') + "\xc3\xa7" + QByteArray(40, 'c') + "\\n\"]")
                                    << true;
        // A repeated key is read whole rather than refused. The check is only that both readers
        // report the same events for it.
        QTest::newRow("a key given twice") << QByteArray("{\"a\": \"1\", \"a\": \"2\"}") << true;

        // Left to RapidJSON.
        QTest::newRow("number") << QByteArray("{\"a\": \"x\", \"b\": 1.5}") << false;
        QTest::newRow("true") << QByteArray("[\"x\", true]") << false;
        QTest::newRow("null") << QByteArray("{\"a\": null}") << false;
        QTest::newRow("\\u escape") << QByteArray("{\"a\": \"S\\u00e3o\"}") << false;
        QTest::newRow("unknown escape") << QByteArray("[\"a\\x\"]") << false;
        QTest::newRow("overlong") << QByteArray("[\"\xc0\x80\"]") << false;
        QTest::newRow("surrogate in UTF-8") << QByteArray("[\"\xed\xa0\x80\"]") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]") << false;
        QTest::newRow("no such lead byte") << QByteArray("[\"\xf5\x80\x80\x80\"]") << false;
        QTest::newRow("lone tail byte") << QByteArray("[\"a\x80\"]") << false;
        QTest::newRow("sequence cut by the quote") << QByteArray("[\"\xe2\x82\"]") << false;
        QTest::newRow("sequence cut by the end") << QByteArray("[\"\xe2\x82") << false;
        QTest::newRow("control character") << QByteArray("[\"a\x01\"]") << false;
        QTest::newRow("line break in a text") << QByteArray("[\"a\nb\"]") << false;
        QTest::newRow("trailing comma in an object") << QByteArray("{\"a\": \"b\",}") << false;
        QTest::newRow("trailing comma in a list") << QByteArray("[\"a\",]") << false;
        QTest::newRow("no colon") << QByteArray("{\"a\" \"b\"}") << false;
        QTest::newRow("no comma") << QByteArray("[\"a\" \"b\"]") << false;
        QTest::newRow("key not a text") << QByteArray("{a: \"b\"}") << false;
        QTest::newRow("unclosed text") << QByteArray("{\"a\": \"b") << false;
        QTest::newRow("unclosed object") << QByteArray("{\"a\": \"b\"") << false;
        QTest::newRow("wrong bracket") << QByteArray("{\"a\": [\"b\"}}") << false;
        // An empty file and a file of blanks hold no value, so the fast reader must not claim to
        // have read them.
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("blanks only") << QByteArray(" \n ") << false;
        QTest::newRow("content after the document") << QByteArray("{} x") << false;
        QTest::newRow("two documents") << QByteArray("{}{}") << false;
        // The explicit length keeps the NUL and the bytes after it. QByteArray built from a bare
        // char pointer stops at the first NUL, which would leave only "{}".
        QTest::newRow("NUL after the document") << QByteArray("{}\0 x", 5) << false;
        // The length 7 keeps the NUL inside the text for the same reason.
        QTest::newRow("NUL in a text") << QByteArray("[\"a\0b\"]", 7) << false;
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{}") << false;
    }

    // An empty disagreement means the fast events equal RapidJSON's, or begin them wherever the
    // fast reader gives up. When the fast reader claims a whole read, the reference must have
    // succeeded too.
    void agreesWithRapidJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readWhole);
        const JsonReadings readings = readBoth(json);
        QVERIFY2(readings.disagreement().isEmpty(), qPrintable(readings.disagreement()));
        QCOMPARE(readings.fastRead, readWhole);
        if (readWhole)
            QVERIFY(readings.referenceRead);
    }

    /// Texts of every kind laid across the edge between two chunks of the file, at each
    /// position near it: the reader reads on in the next chunk.
    void textsAcrossTheChunksEdge()
    {
        // 65536 bytes: the texts below are placed so that they cross this offset.
        constexpr int Edge = 1 << 16;
        const QByteArray texts[] = { QByteArray("abc\xc3\xa7\xe2\x82\xac\xf0\x9f\x98\x80z"),
            QByteArray("x\\\"y\\\\z\\n"), QByteArray(40, 'q') };
        for (const QByteArray &text : texts) {
            // The first byte moves from 65512 to 65538, 27 positions. Every text, of 13, 9 and 40
            // bytes, is cut by the edge at each of its byte boundaries, or lies just past it.
            for (int start = Edge - 24; start <= Edge + 2; ++start) {
                // {"p": "<padding>", "t": "<text>"} with the text's first byte at `start`.
                const QByteArray head = "{\"p\": \"";
                const QByteArray middle = "\", \"t\": \"";
                // head is 7 bytes and middle is 9, so padding is start minus 16. For example,
                // start 65512 gives 65496 'p' bytes, and the text begins at 7 + 65496 + 9 = 65512.
                const int padding = start - int(head.size() + middle.size());
                const QByteArray json
                    = head + QByteArray(padding, 'p') + middle + text + "\", \"u\": \"v\"}";
                const JsonReadings readings = readBoth(json);
                QVERIFY2(readings.disagreement().isEmpty(),
                    qPrintable(QString::number(start) + u' ' + readings.disagreement()));
                // The start position goes into each message, so a failure names the offset that
                // broke.
                QVERIFY2(readings.fastRead, qPrintable(QString::number(start)));
            }
        }
        // Blanks and structure across the edge too.
        for (int blanks = Edge - 40; blanks <= Edge + 2; blanks += 7) {
            const QByteArray json = "[" + QByteArray(blanks, ' ') + "\"a\"  ,  {  }  ]";
            const JsonReadings readings = readBoth(json);
            QVERIFY2(readings.disagreement().isEmpty(), qPrintable(readings.disagreement()));
            QVERIFY(readings.fastRead);
        }
    }

    /// Nesting deeper than the handlers take: both readers stop at the same event.
    void deepNesting()
    {
        // 5000 open brackets; both readers must stop before the end.
        const JsonReadings readings
            = readBoth(QByteArray(5000, '[') + "\"x\"" + QByteArray(5000, ']'));
        QVERIFY(!readings.fastRead);
        QVERIFY(!readings.referenceRead);
        QVERIFY2(readings.disagreement().isEmpty(), qPrintable(readings.disagreement()));
        // The fast reader records exactly 1024 events before stopping, and the empty disagreement
        // shows that RapidJSON's events up to there are the same.
        QCOMPARE(readings.fast.size(), std::size_t(1024));
    }

    /// A handler that says stop makes the fast reader give up where it said so.
    void handlerThatStops()
    {
        const QByteArray json = "{\"a\": \"1\", \"b\": [{\"c\": \"2\"}, [], {}], \"d\": {}}";
        // With one event per start, key, text and end, the document gives 18: three for "a",
        // fourteen for "b" and "d" with their brackets, and the closing of the whole object.
        const std::size_t all = readBoth(json).reference.size();
        QCOMPARE(all, std::size_t(18));
        // For each stop from 0 to 17 the fast reader reports failure and holds exactly `stop`
        // events, each equal to the reference's event at that place.
        for (std::size_t stop = 0; stop < all; ++stop) {
            const JsonReadings readings = readBoth(json, stop);
            QVERIFY(!readings.fastRead);
            QVERIFY2(readings.disagreement().isEmpty(), qPrintable(readings.disagreement()));
            QCOMPARE(readings.fast.size(), stop);
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_TextJsonReader)
#include "tst_textjsonreader.moc"
