/*
 * Tests the stock-file parser by building files in memory or on disk, reading them with
 * StockFileParser::parse, parseFile, open or fromBytes, and comparing the header, item rows,
 * totals, skipped-line count and summary with expected values. The fixed records headerLine,
 * itemLine1, itemLine2 and totalsLine pair with expectedHeader, expectedItem1, expectedItem2 and
 * expectedTotals, and gridRow turns texts in grid column order into an item. Round-trip tests
 * encode roundTripDeclaration with StockFileWriter and compare the result with asWritten, which
 * applies the writer's changes to the input. The other cases cover line ends, the byte order mark,
 * the Windows-1252 fallback, short and long records, refused paths, chunked reading and the item
 * sink.
 */
#include "../support/SpecialFiles.h"
#include "../support/StockTestPrinters.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"
#include "StockText.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The UTF-8 byte order mark; rows with and without it must parse to the same contents.
const QByteArray bom = "\xEF\xBB\xBF";

/// Lines joined by a line end, each line ended by it (the writer's layout).
QByteArray joined(const QList<QByteArray> &lines, const QByteArray &lineEnd = "\r\n")
{
    // Even the last line gets lineEnd, so joined({"a", "b"}) gives "a\r\nb\r\n".
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + lineEnd;
    return bytes;
}

// After the type come six fields, but expectedHeader keeps five: the sixth-from-last field, 2, is
// the declared item count (see summaryTellsAFileCutShort), and it matches the two item records.
const QByteArray headerLine = "1|12345678000195|110042490114|Mercearia Sao Joao|1|2|31/12/2025";
// The file puts the code first, then the numbers, and the flag, description and unit last;
// expectedItem1 shows the parser moving those last three into grid positions 1 to 3.
const QByteArray itemLine1 = "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG";
const QByteArray itemLine2 = "2|B-2|10,000|1234,56|12345,60|12,00|1,50|9,99|1481,47|1|Cafe|PCT";
const QByteArray totalsLine = "3|0,00|2156,47|-2156,47|3";

// CNPJ, inscricao, nome, the 1 after the name, and the date; the declared count 2 is not part of
// the header.
const StockHeader expectedHeader { u"12345678000195"_qs, u"110042490114"_qs,
    u"Mercearia Sao Joao"_qs, u"1"_qs, u"31/12/2025"_qs };
const StockTotals expectedTotals { u"0,00"_qs, u"2156,47"_qs, u"-2156,47"_qs, u"3"_qs };

/// An item row from its texts in the grid's column order.
StockItem gridRow(const QStringList &texts)
{
    StockItem row;
    // Stops at the shorter of the two, so gridRow({"A"}) fills only the first column, leaves the
    // rest default, and drops texts past StockColumnCount.
    for (int i = 0; i < StockColumnCount && i < texts.size(); ++i)
        row.setText(StockColumns[i], texts.at(i));
    return row;
}

const StockItem expectedItem1 = gridRow({ u"A1"_qs, u"Acucar"_qs, u"KG"_qs, u"0"_qs, u"1500,000"_qs,
    u"2,50"_qs, u"3750,00"_qs, u"18,00"_qs, u"0,00"_qs, u"0,00"_qs, u"675,00"_qs });
const StockItem expectedItem2 = gridRow({ u"B-2"_qs, u"Cafe"_qs, u"PCT"_qs, u"1"_qs, u"10,000"_qs,
    u"1234,56"_qs, u"12345,60"_qs, u"12,00"_qs, u"1,50"_qs, u"9,99"_qs, u"1481,47"_qs });

/// What the written file must give back: the texts after the writer's changes.
StockDeclaration asWritten(const StockDeclaration &d)
{
    // Works on a copy: CNPJ and inscricao go through SoNumero; the name and the three text columns
    // go through SemAcento; dots are removed from the seven numeric columns and the first three
    // totals. For example, "1.234.567,125" becomes "1234567,125". The flag column, the data, the
    // fourth header field and qtdParcelas stay as given.
    StockDeclaration w = d;
    w.header.cnpj = SoNumero(d.header.cnpj);
    w.header.inscricao = SoNumero(d.header.inscricao);
    w.header.nome = SemAcento(d.header.nome);
    const auto noPoints = [](QString s) { return s.remove(u'.'); };
    for (StockItem &row : w.items) {
        for (StockColumn c : { StockColumn::Codigo, StockColumn::Descricao, StockColumn::Unidade })
            row.setText(c, SemAcento(row.view(c)));
        for (StockColumn c : { StockColumn::Quantidade, StockColumn::Unitario, StockColumn::Total,
                 StockColumn::PerICMS, StockColumn::PerIVA, StockColumn::PrecoFinal,
                 StockColumn::Imposto })
            row.setText(c, noPoints(row.text(c)));
    }
    // qtdParcelas is not listed, so "12" comes back unchanged.
    w.totals.saldoCredor = noPoints(d.totals.saldoCredor);
    w.totals.icmsDevido = noPoints(d.totals.icmsDevido);
    w.totals.icmsRecolher = noPoints(d.totals.icmsRecolher);
    return w;
}

StockDeclaration roundTripDeclaration()
{
    // Mixes dotted numbers, accented and non-ASCII letters, a blank row and padded texts, so every
    // change in asWritten is exercised at least once.
    StockDeclaration d;
    d.header = { u"12.345.678/0001-95"_qs, u"110.042.490.114"_qs,
        u"Comércio 1ª Região Ñandú Ltda. € 40°"_qs, u"2"_qs, u"31/12/2025"_qs };
    d.items.append(gridRow({ u"Ç-1"_qs, u"Açúcar cristal nº 1 ª ° ñ €"_qs, u"KG"_qs, u"0"_qs,
        u"1.234.567,125"_qs, u"1.234,56"_qs, u"9.999.999,99"_qs, u"18,00"_qs, u"0,00"_qs,
        u"0,00"_qs, u"1.800,00"_qs }));
    d.items.append(StockItem()); // a blank row comes back blank
    // The leading and trailing spaces are kept by asWritten, so the comparison requires the writer
    // and parser to keep them too.
    d.items.append(gridRow({ u" X "_qs, u"  espaços  "_qs, u"UN"_qs, u"999"_qs, u"0,000"_qs,
        u"0,00"_qs, u"0,00"_qs, u"0,00"_qs, u"0,00"_qs, u"0,00"_qs, u"-1,00"_qs }));
    d.totals = { u"1.000,00"_qs, u"1.800,00"_qs, u"-1.500,00"_qs, u"12"_qs };
    return d;
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name.
class tst_StockFileParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWrittenLayout();
    void lineEndsAndMark_data();
    void lineEndsAndMark();
    void notAStockFile_data();
    void notAStockFile();
    void windows1252Fallback_data();
    void windows1252Fallback();
    void shortAndLongRecords_data();
    void shortAndLongRecords();
    void recordsAfterTheHeader();
    void severalTotalsLastWins();
    void noTotals();
    void fieldTextsUnchangedButLineFeedsAndVerticalTabs();
    void roundTrip();
    void roundTripThroughFile();
    void roundTripManyItems();
    void openFailure_data();
    void openFailure();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void junkIsJudgedFromItsFirstBytes_data();
    void junkIsJudgedFromItsFirstBytes();
    void chunkBoundariesChangeNothing_data();
    void chunkBoundariesChangeNothing();
    void decodingFollowsQtsUtf8Decoder_data();
    void decodingFollowsQtsUtf8Decoder();
    void summaryTellsAFileCutShort_data();
    void summaryTellsAFileCutShort();
    void sinkStopsTheReading();
    void valuesKnowTheirLineAndColumn();
};

void tst_StockFileParser::readsWrittenLayout()
{
    // A mark, CR LF ends and full-length records: the layout the writer produces.
    const Result<StockFileContents> r
        = StockFileParser::parse(bom + joined({ headerLine, itemLine1, itemLine2, totalsLine }));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->header, expectedHeader);
    QCOMPARE(r->items.size(), 2);
    QCOMPARE(r->items.at(0), expectedItem1);
    QCOMPARE(r->items.at(1), expectedItem2);
    QVERIFY(r->totals.has_value());
    QCOMPARE(*r->totals, expectedTotals);
    // Every line here is a known record, so none is counted as skipped.
    QCOMPARE(r->skippedLines, 0);
}

void tst_StockFileParser::lineEndsAndMark_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QList<QByteArray> lines { headerLine, itemLine1, itemLine2, totalsLine };
    QTest::newRow("CR LF with mark") << bom + joined(lines, "\r\n");
    QTest::newRow("CR LF without mark") << joined(lines, "\r\n");
    QTest::newRow("CR alone") << bom + joined(lines, "\r");
    QTest::newRow("LF alone") << bom + joined(lines, "\n");
    // The line ends differ from line to line, and the last record has none.
    QTest::newRow("mixed") << bom + headerLine + "\n" + itemLine1 + "\r" + itemLine2 + "\r\n"
            + totalsLine;
    // No mark, and the totals line ends at the end of the bytes.
    QTest::newRow("last line without end") << joined(lines.first(3)) + totalsLine;
    // Empty lines and a line of only spaces and a tab are passed over without being counted; the
    // test expects skippedLines to stay 0.
    QTest::newRow("blank lines between records") << bom + headerLine + "\r\n\r\n" + itemLine1
            + "\n\n\r" + itemLine2 + "\r\n  \t\r\n" + totalsLine + "\r\n\r\n";
}

void tst_StockFileParser::lineEndsAndMark()
{
    QFETCH(QByteArray, bytes);
    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->header, expectedHeader);
    QCOMPARE(r->items, (QList<StockItem> { expectedItem1, expectedItem2 }));
    QCOMPARE(r->totals, std::optional<StockTotals>(expectedTotals));
    QCOMPARE(r->skippedLines, 0);
}

void tst_StockFileParser::notAStockFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The rows show the first line must itself be a header: type exactly 1 at the first character,
    // followed by a separator. A blank first line, type 11, a leading space, or 1 without "|" are
    // all rejected.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mark only") << bom;
    QTest::newRow("blank first line") << "\r\n" + joined({ headerLine, totalsLine });
    QTest::newRow("item record first") << joined({ itemLine1, headerLine });
    QTest::newRow("totals record first") << joined({ totalsLine });
    QTest::newRow("type without separator") << QByteArray("1\r\n");
    QTest::newRow("type 11") << QByteArray("11|2|3|4|5|6|7\r\n");
    QTest::newRow("blank before the type") << QByteArray(" 1|2|3\r\n");
    QTest::newRow("text") << QByteArray("Hello, world\n1|2|3\n");
    // The explicit length of 8 keeps the zero bytes, which would otherwise end the literal at the
    // first one.
    QTest::newRow("UTF-16 file") << QByteArray("\xFF\xFE"
                                               "1\0|\0"
                                               "2\0",
        8);
}

void tst_StockFileParser::notAStockFile()
{
    QFETCH(QByteArray, bytes);
    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY(!r.ok());
    // Every rejected row gets this same message.
    QCOMPARE(r.message(), u"Não é um arquivo CAT44"_qs);
}

void tst_StockFileParser::windows1252Fallback_data()
{
    QTest::addColumn<QByteArray>("nameBytes");
    QTest::addColumn<QString>("nome");

    QTest::newRow("UTF-8") << QByteArray("Jos\xC3\xA9 1\xC2\xAA \xE2\x82\xAC") << u"José 1ª €"_qs;
    QTest::newRow("Windows-1252 letters") << QByteArray("Jos\xE9 1\xAA") << u"José 1ª"_qs;
    QTest::newRow("Windows-1252 euro") << QByteArray("\x80 10") << u"€ 10"_qs;
    // One bad sequence makes the whole file Windows-1252, so no text is half decoded.
    QTest::newRow("valid UTF-8 beside a bad byte") << QByteArray("\xC3\xA9\xE9") << u"Ã©é"_qs;
    // A sequence cut off at the end of the field is an error, so the whole file is read as
    // Windows-1252.
    QTest::newRow("UTF-8 cut short") << QByteArray("ab\xE2\x82") << u"abâ‚"_qs;
    QTest::newRow("encoded surrogate is not UTF-8") << QByteArray("\xED\xA0\x80") << u"í\u00A0€"_qs;
    QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF") << u"À¯"_qs;
}

void tst_StockFileParser::windows1252Fallback()
{
    QFETCH(QByteArray, nameBytes);
    QFETCH(QString, nome);

    // With the mark, a file that falls back to Windows-1252 still parses, so the mark is dropped
    // before the header check whichever decoding is chosen.
    for (const QByteArray &mark : { bom, QByteArray() }) {
        const QByteArray bytes = mark + "1|1|2|" + nameBytes + "|1|1|01/01/2025\r\n" + itemLine1
            + "\r\n" + totalsLine + "\r\n";
        const Result<StockFileContents> r = StockFileParser::parse(bytes);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r->header.nome, nome);
        QCOMPARE(r->header.data, u"01/01/2025"_qs);
        // The other records are ASCII and read the same under either decoding.
        QCOMPARE(r->items, QList<StockItem> { expectedItem1 });
        QCOMPARE(r->totals, std::optional<StockTotals>(expectedTotals));
    }
}

void tst_StockFileParser::shortAndLongRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<StockHeader>("header");
    QTest::addColumn<StockItem>("item");
    QTest::addColumn<StockTotals>("totals");

    const QByteArray fullItemAndTotals = itemLine1 + "\r\n" + totalsLine + "\r\n";
    // Fields missing from a short record are left empty; here only the CNPJ is present.
    QTest::newRow("header with the CNPJ only")
        << "1|123\r\n" + fullItemAndTotals << StockHeader { u"123"_qs, {}, {}, {}, {} }
        << expectedItem1 << expectedTotals;
    // The sixth field, 0, is the declared count, so only the date is missing from the header.
    QTest::newRow("header without date") << "1|1|2|N|1|0\r\n" + fullItemAndTotals
                                         << StockHeader { u"1"_qs, u"2"_qs, u"N"_qs, u"1"_qs, {} }
                                         << expectedItem1 << expectedTotals;
    QTest::newRow("header with nothing after the type")
        << "1|\r\n" + fullItemAndTotals << StockHeader {} << expectedItem1 << expectedTotals;
    QTest::newRow("item with code and quantity")
        << headerLine + "\r\n2|A|10\r\n" + totalsLine << expectedHeader
        << gridRow({ u"A"_qs, {}, {}, {}, u"10"_qs, {}, {}, {}, {}, {}, {} }) << expectedTotals;
    // A lone item type with no separator still adds an item, with every column empty.
    QTest::newRow("item type alone")
        << headerLine + "\r\n2\r\n" + totalsLine << expectedHeader << StockItem() << expectedTotals;
    QTest::newRow("item with trailing separator")
        << headerLine + "\r\n2|A|\r\n" + totalsLine << expectedHeader << gridRow({ u"A"_qs })
        << expectedTotals;
    // A short totals record at the very end, without a line end, is still taken.
    QTest::newRow("totals with saldo only")
        << headerLine + "\r\n" + itemLine1 + "\r\n3|5,00" << expectedHeader << expectedItem1
        << StockTotals { u"5,00"_qs, {}, {}, {} };
    // Fields past the known ones are dropped on all three record types.
    QTest::newRow("extra fields ignored")
        << "1|1|2|N|1|9|01/01/2025|extra|more\r\n" + itemLine1 + "|x|y\r\n" + totalsLine + "|z\r\n"
        << StockHeader { u"1"_qs, u"2"_qs, u"N"_qs, u"1"_qs, u"01/01/2025"_qs } << expectedItem1
        << expectedTotals;
}

void tst_StockFileParser::shortAndLongRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(StockHeader, header);
    QFETCH(StockItem, item);
    QFETCH(StockTotals, totals);

    const Result<StockFileContents> r = StockFileParser::parse(bom + bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->header, header);
    QCOMPARE(r->items, QList<StockItem> { item });
    QCOMPARE(r->totals, std::optional<StockTotals>(totals));
    QCOMPARE(r->skippedLines, 0);
}

void tst_StockFileParser::recordsAfterTheHeader()
{
    // Items after the totals still count; other record types are skipped and counted;
    // blank lines are passed over without a count.
    const QByteArray bytes = joined({ headerLine, itemLine1, totalsLine, "", itemLine2, headerLine,
        "garbage", "4|x", "20|A|1", "", " 2|A", "   " });
    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->items, (QList<StockItem> { expectedItem1, expectedItem2 }));
    QCOMPARE(r->totals, std::optional<StockTotals>(expectedTotals));
    QCOMPARE(r->skippedLines, 5);
    QCOMPARE(r->header, expectedHeader); // a second header changes nothing
}

void tst_StockFileParser::severalTotalsLastWins()
{
    const Result<StockFileContents> r = StockFileParser::parse(
        joined({ headerLine, "3|1|2|3|4", itemLine1, totalsLine, "3|9,99" }));
    QVERIFY(r.ok());
    // The last record wins whole: its missing fields are empty, not the earlier values.
    QCOMPARE(r->totals, std::optional<StockTotals>(StockTotals { u"9,99"_qs, {}, {}, {} }));
    QCOMPARE(r->items, QList<StockItem> { expectedItem1 });
}

void tst_StockFileParser::noTotals()
{
    // With only a header, parsing succeeds, items is empty, and totals is absent, not a record of
    // empty texts.
    const Result<StockFileContents> r = StockFileParser::parse(bom + headerLine + "\r\n");
    QVERIFY(r.ok());
    QCOMPARE(r->header, expectedHeader);
    QVERIFY(r->items.isEmpty());
    QVERIFY(!r->totals.has_value());
}

void tst_StockFileParser::fieldTextsUnchangedButLineFeedsAndVerticalTabs()
{
    // Vertical tabs are removed from field texts, and every other character is kept. "\x0B34\x0B"
    // gives "34", "a\x0B\x0Bb" gives "ab", and a field of one vertical tab becomes empty.
    const QByteArray bytes = "1| 12 |\x0B"
                             "34\x0B|  Nome  \t|\x0B|0|\r\n"
                             "2|\x0B|a\x0B\x0B"
                             "b|\tc|1.000,00| x \r\n";
    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(
        r->header, (StockHeader { u" 12 "_qs, u"34"_qs, u"  Nome  \t"_qs, QString(), QString() }));
    QCOMPARE(r->items,
        QList<StockItem> {
            gridRow({ QString(), {}, {}, {}, u"ab"_qs, u"\tc"_qs, u"1.000,00"_qs, u" x "_qs }) });
}

void tst_StockFileParser::roundTrip()
{
    const StockDeclaration d = roundTripDeclaration();
    // Encoding must succeed before the parse means anything; its message is shown on failure.
    const Result<QByteArray> bytes = StockFileWriter::encode(d);
    QVERIFY2(bytes.ok(), qPrintable(bytes.message()));

    const Result<StockFileContents> r = StockFileParser::parse(*bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The parser must give back exactly what the writer changed, no more and no less.
    const StockDeclaration expected = asWritten(d);
    QCOMPARE(r->header, expected.header);
    QCOMPARE(r->items, expected.items);
    QCOMPARE(r->totals, std::optional<StockTotals>(expected.totals));
    QCOMPARE(r->skippedLines, 0);
    // The characters outside the accent table survive as themselves.
    QCOMPARE(r->header.nome, u"Comercio 1ª Regiao Ñandu Ltda. € 40°"_qs);
    // In the expected text, º has become a space, while ª, °, ñ and € are kept.
    QCOMPARE(r->items.at(0).text(StockColumn::Descricao), u"Acucar cristal n  1 ª ° ñ €"_qs);
}

void tst_StockFileParser::roundTripThroughFile()
{
    // The temporary folder and the file are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    const StockDeclaration d = roundTripDeclaration();
    // The same checks as roundTrip, but through a file written by write and read by parseFile.
    const Result<void> written = StockFileWriter::write(d, path);
    QVERIFY2(written.ok(), qPrintable(written.message()));

    const Result<StockFileContents> r = StockFileParser::parseFile(path);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const StockDeclaration expected = asWritten(d);
    QCOMPARE(r->header, expected.header);
    QCOMPARE(r->items, expected.items);
    QCOMPARE(r->totals, std::optional<StockTotals>(expected.totals));
}

void tst_StockFileParser::roundTripManyItems()
{
    StockDeclaration d = roundTripDeclaration();
    d.items.clear();
    for (int i = 0; i < 5000; ++i) {
        // Six texts per row leave every column from Total on empty, and "ção" keeps the file
        // non-ASCII across 5000 rows.
        d.items.append(gridRow({ QString::number(i), u"Item %1 ção"_qs.arg(i), u"UN"_qs, u"0"_qs,
            u"%1,000"_qs.arg(i), u"1,00"_qs }));
    }
    const Result<QByteArray> bytes = StockFileWriter::encode(d);
    QVERIFY(bytes.ok());
    const Result<StockFileContents> r = StockFileParser::parse(*bytes);
    QVERIFY(r.ok());
    QCOMPARE(r->items, asWritten(d).items);
}

void tst_StockFileParser::openFailure_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("no such file") << u"missing.txt"_qs;
    QTest::newRow("folder") << u"folder"_qs;
    QTest::newRow("empty path") << QString();
}

void tst_StockFileParser::openFailure()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes the folder used by the folder row, so that row names a directory that really exists.
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    // An empty row passes a null path instead of a path inside the folder.
    const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);

    const Result<StockFileContents> r = StockFileParser::parseFile(path);
    QVERIFY(!r.ok());
    const QString prefix = u"Falha na abertura do arquivo!\r"_qs;
    QVERIFY2(r.message().startsWith(prefix), qPrintable(r.message()));
    // The prefix must be followed by some text from the system, whatever its wording.
    QVERIFY2(r.message().size() > prefix.size(), "the system's description is missing");
}

void tst_StockFileParser::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<SpecialFiles::Kind>("kind");
    QTest::newRow("folder") << SpecialFiles::Kind::Folder;
    // The row name records that opening this FIFO for reading would block.
    QTest::newRow("FIFO without a writer (would block)") << SpecialFiles::Kind::Fifo;
    QTest::newRow("socket") << SpecialFiles::Kind::Socket;
    QTest::newRow("character device") << SpecialFiles::Kind::CharacterDevice;
}

void tst_StockFileParser::refusesWhatIsNotARegularFile()
{
    QFETCH(SpecialFiles::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    // Some platforms cannot make some of these kinds; such rows are skipped, not failed.
    if (!SpecialFiles::make(kind, path))
        QSKIP("this kind of file cannot be made here");

    const Result<StockFileContents> r = StockFileParser::parseFile(path);
    QVERIFY(!r.ok());
    // Expected: the prefix, then the path, a space, the kind's description and ", não um arquivo
    // comum.".
    QCOMPARE(r.message(),
        u"Falha na abertura do arquivo!\r"_qs + path + u' '
            + QString::fromUtf8(SpecialFiles::description(kind)) + u", não um arquivo comum."_qs);
    QCOMPARE(r.failure().source, path);
    // After the refusal, the path must still be the same kind of special file.
    QVERIFY(SpecialFiles::isStill(kind, path));
}

void tst_StockFileParser::junkIsJudgedFromItsFirstBytes_data()
{
    // Rows with an empty path get a generated junk file; a row with a path uses that file as it
    // stands.
    QTest::addColumn<QString>("path"); // empty: a sparse file of `size` bytes behind `start`
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("message");

    const QString notStock = u"Não é um arquivo CAT44"_qs;
    // A character device is refused by kind before any byte is read, so its endless stream is
    // never read.
    QTest::newRow("/dev/zero, endless") << u"/dev/zero"_qs << QByteArray()
                                        << u"Falha na abertura do arquivo!\r/dev/zero é um "
                                           "dispositivo de caracteres, não um arquivo comum."_qs;
    // Sparse: 4 GB that take no room; reading them whole would take seconds and gigabytes.
    QTest::newRow("4 GB of zeros") << QString() << QByteArray() << notStock;
    QTest::newRow("4 GB of text") << QString() << QByteArray("Hello, world\r\n") << notStock;
    QTest::newRow("a header that never ends")
        << QString()
        << QByteArray("\xEF\xBB\xBF"
                      "1|123")
        << notStock + u"\rA linha 1 passa de 1.048.576 bytes."_qs;
    QTest::newRow("an item line that never ends")
        << QString() << QByteArray("1|1|2|N|1|1|01/01/2025\r\n2|A|\r\n2|")
        << notStock + u"\rA linha 3 passa de 1.048.576 bytes."_qs;
}

void tst_StockFileParser::junkIsJudgedFromItsFirstBytes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, start);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path.isEmpty()) {
        path = dir.filePath(u"junk.txt"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(start), start.size());
        // qint64(4) << 30 is 4,294,967,296 bytes; the shift is done in 64 bits so it cannot
        // overflow an int. The growth past start is filled with zeros.
        QVERIFY(file.resize(qint64(4) << 30));
    }
    // /dev/zero is not present on every platform, and that row is skipped where it is missing.
    if (!QFile::exists(path))
        QSKIP("no such file here");
    // The rejection must come from open, before any item is read.
    const Result<StockFileParser> parser = StockFileParser::open(path);
    QVERIFY(!parser.ok());
    QCOMPARE(parser.message(), message);
}

void tst_StockFileParser::chunkBoundariesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("shift"); // moves the records against the 1 MB chunks

    for (const QByteArray &end : { QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n") }) {
        for (int shift : { 0, 1 }) {
            // Row names come out like "CR LF, shift 1".
            const QByteArray name = (end == "\r\n"        ? "CR LF"
                                            : end == "\r" ? "CR"
                                                          : "LF")
                + QByteArray(", shift ") + QByteArray::number(shift);
            QTest::newRow(name.constData()) << end << shift;
        }
    }
}

void tst_StockFileParser::chunkBoundariesChangeNothing()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, shift);

    // Two and a half megabytes of items of every length around the chunk size, the same whether
    // read from memory at once or from the file in chunks.
    QByteArray bytes = bom + "1|" + QByteArray(shift, '9') + "|2|Nome|1|0|01/01/2025" + lineEnd;
    // Stops at 5 * (1 << 19) = 2,621,440 bytes or just past it. The Unitario text cycles from 0 to
    // 60 x's, so line lengths vary and the chunk edges land at many different offsets within
    // records.
    for (int i = 0; bytes.size() < 5 * (1 << 19); ++i) {
        bytes += "2|C" + QByteArray::number(i) + "|" + QByteArray::number(i % 1000) + ",000|"
            + QByteArray(i % 61, 'x') + "|1,00|0|0|0|0|" + QByteArray::number(i % 3)
            + "|Descri\xC3\xA7\xC3\xA3o|UN" + lineEnd;
    }
    // The header declares 0 items, so the count does not match; the test only compares the two
    // readings.
    bytes += "3|1|2|3|4" + lineEnd;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const Result<StockFileContents> inMemory = StockFileParser::parse(bytes);
    const Result<StockFileContents> fromFile = StockFileParser::parseFile(path);
    QVERIFY2(inMemory.ok(), qPrintable(inMemory.message()));
    QVERIFY2(fromFile.ok(), qPrintable(fromFile.message()));
    QCOMPARE(fromFile->header, inMemory->header);
    QCOMPARE(fromFile->totals, inMemory->totals);
    QCOMPARE(fromFile->itemCount, inMemory->itemCount);
    QCOMPARE(fromFile->items.size(), inMemory->items.size());
    QCOMPARE(fromFile->items, inMemory->items);
    QCOMPARE(fromFile->skippedLines, 0);
    // The file has no bad bytes, so it is read as UTF-8 and the two-byte letters are decoded.
    QCOMPARE(inMemory->items.constLast().text(StockColumn::Descricao), u"Descrição"_qs);
    // Spot checks against the texts written.
    QCOMPARE(inMemory->items.at(1000).text(StockColumn::Codigo), u"C1000"_qs);
    // Codes are "C" plus the index. Item 1060 has 1060 % 61 = 23 x's in its third file field,
    // which the grid puts in Unitario.
    QCOMPARE(inMemory->items.at(1060).text(StockColumn::Unitario), QString(1060 % 61, u'x'));
}

void tst_StockFileParser::decodingFollowsQtsUtf8Decoder_data()
{
    QTest::addColumn<QByteArray>("nameBytes");

    QTest::newRow("ASCII") << QByteArray("plain");
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9");
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("noncharacter U+FFFE") << QByteArray("\xEF\xBF\xBE");
    QTest::newRow("noncharacter U+FDD0") << QByteArray("\xEF\xB7\x90");
    QTest::newRow("U+FEFF inside") << QByteArray("a\xEF\xBB\xBF"
                                                 "b");
    QTest::newRow("NEL, C1 control") << QByteArray("\xC2\x85");
    QTest::newRow("U+2028") << QByteArray("\xE2\x80\xA8");
    QTest::newRow("overlong two bytes") << QByteArray("\xC1\xBF");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x9F\xBF");
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("surrogate") << QByteArray("\xED\xBF\xBF");
    QTest::newRow("lone continuation") << QByteArray("\x80");
    QTest::newRow("F5") << QByteArray("\xF5\x80\x80\x80");
    QTest::newRow("FF") << QByteArray("\xFF");
    QTest::newRow("cut by the separator") << QByteArray("\xE2\x82|x");
    QTest::newRow("sixteen ASCII then two bytes") << QByteArray("0123456789abcdef\xC3\xA9");
    QTest::newRow("bad byte after sixteen ASCII") << QByteArray("0123456789abcdef\xE9");
    QTest::newRow("vertical tabs among sixteen") << QByteArray("0123456\x0B"
                                                               "789abcdef\x0B"
                                                               "z");
}

void tst_StockFileParser::decodingFollowsQtsUtf8Decoder()
{
    QFETCH(QByteArray, nameBytes);
    // The whole file is UTF-8 when Qt's decoder finds no error in it, else Windows-1252.
    const QByteArray bytes = "1|1|2|" + nameBytes + "|1|0|01/01/2025\r\n3|1|2|3|4\r\n";
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // A Stateless decoder takes the whole file in one call, so hasError reflects every byte.
    QString text = utf8.decode(bytes);
    // On any error, the expected text is the whole file in Windows-1252, matching the
    // all-or-nothing fallback.
    if (utf8.hasError())
        text = fromWindows1252(bytes);
    // Field 3 is the name. Splitting after decoding keeps the "cut by the separator" row
    // consistent, and vertical tabs are removed as the parser removes them.
    const QString expected = text.section(u'|', 3, 3).remove(u'\v');

    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->header.nome, expected);
    // qtdParcelas is the fourth totals field, "4".
    QCOMPARE(r->totals->qtdParcelas, u"4"_qs);
}

void tst_StockFileParser::summaryTellsAFileCutShort_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("declaredCount");
    QTest::addColumn<qint64>("itemCount");
    QTest::addColumn<bool>("countMatches");
    QTest::addColumn<bool>("hasTotals");

    const QByteArray item = "2|A|1|1|1|1|1|1|1|1|A|A\r\n";
    QTest::newRow("whole") << "1|1|2|N|1|2|01/01/2025\r\n" + item + item + "3|1|2|3|4\r\n"
                           << u"2"_qs << qint64(2) << true << true;
    // The final "2|B|1" has no line end but is still counted, so itemCount is 2 against a declared
    // 3, and there is no totals record.
    QTest::newRow("cut short: fewer items, no totals")
        << "1|1|2|N|1|3|01/01/2025\r\n" + item + "2|B|1" << u"3"_qs << qint64(2) << false << false;
    // "3|" counts as a totals record with every field empty.
    QTest::newRow("more items than declared") << "1|1|2|N|1|0|01/01/2025\r\n" + item + "3|\r\n"
                                              << u"0"_qs << qint64(1) << false << true;
    QTest::newRow("count not a number") << "1|1|2|N|1|dois|01/01/2025\r\n" + item + "3|\r\n"
                                        << u"dois"_qs << qint64(1) << false << true;
    // A lone "3" with no separator is accepted as totals, unlike a lone "1" header. With no
    // declared count, countMatches is false even with zero items.
    QTest::newRow("no count at all")
        << QByteArray("1|1\r\n3\r\n") << QString() << qint64(0) << false << true;
    // "001" matches one item, so the comparison is numeric rather than textual; "dois" is not a
    // number and never matches.
    QTest::newRow("leading zeros count") << "1|1|2|N|1|001|01/01/2025\r\n" + item + "3|\r\n"
                                         << u"001"_qs << qint64(1) << true << true;
}

void tst_StockFileParser::summaryTellsAFileCutShort()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, declaredCount);
    QFETCH(qint64, itemCount);
    QFETCH(bool, countMatches);
    QFETCH(bool, hasTotals);

    const Result<StockFileContents> r = StockFileParser::parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r->declaredCount, declaredCount);
    QCOMPARE(r->itemCount, itemCount);
    QCOMPARE(r->items.size(), itemCount);
    QCOMPARE(r->countMatches(), countMatches);
    QCOMPARE(r->totals.has_value(), hasTotals);
    // A file counts as whole only when the count matches and totals are present.
    QCOMPARE(r->isWhole(), countMatches && hasTotals);
}

void tst_StockFileParser::sinkStopsTheReading()
{
    const QByteArray bytes = joined({ headerLine, itemLine1, itemLine2, totalsLine });
    // fromBytes builds the summary up front, so itemCount and totals are known before any
    // readItems call.
    Result<StockFileParser> parser = StockFileParser::fromBytes(bytes);
    QVERIFY(parser.ok());
    QCOMPARE(parser->summary().itemCount, 2);
    QCOMPARE(parser->summary().totals, std::optional<StockTotals>(expectedTotals));
    QStringList codes;
    // Returning false stops the reading after this item, and readItems still reports success.
    const auto firstOnly = [&codes](const StockItemTexts &texts) {
        codes << texts[std::size_t(StockColumn::Codigo)].toString();
        return false;
    };
    QVERIFY(parser.value().readItems(firstOnly).ok());
    QCOMPARE(codes, QStringList { u"A1"_qs });
    // A second reading starts again from the first item.
    QVERIFY(parser.value()
                .readItems([&codes](const StockItemTexts &texts) {
                    codes << texts[std::size_t(StockColumn::Codigo)].toString();
                    return true;
                })
                .ok());
    // The second call started from the first item again and read both.
    QCOMPARE(codes, (QStringList { u"A1"_qs, u"A1"_qs, u"B-2"_qs }));
}

void tst_StockFileParser::valuesKnowTheirLineAndColumn()
{
    // Columns in characters from the start of the line, the mark not counted; a field the
    // record does not have stands just past its end.
    // The parser reads from a view: the bytes live as long as it does.
    const QByteArray bytes = bom
        + "1|12|\xC3\xA9|Nome|1|2|31/12/2025\r\n"
          "\r\n"
          "2|A\xC3\xA7|1|2\r\n"
          "3|1|2|3|4\n"
          "2\n"
          "3|5|6\n";
    Result<StockFileParser> parser = StockFileParser::fromBytes(bytes);
    QVERIFY(parser.ok());
    const StockFileSummary &summary = parser->summary();
    const auto place
        = [&summary](StockField field) { return summary.fieldPlaces[std::size_t(field)]; };
    // é counts as one character although it takes two bytes, so Nome starts at column 8 and Data
    // at column 17.
    QCOMPARE(place(StockField::CNPJ), (StockFilePlace { 1, 3 }));
    QCOMPARE(place(StockField::Nome), (StockFilePlace { 1, 8 }));
    QCOMPARE(place(StockField::Data), (StockFilePlace { 1, 17 }));
    // The last totals record counts.
    QCOMPARE(place(StockField::SaldoCredor), (StockFilePlace { 6, 3 }));
    // "3|5|6" is five characters long; QtdParcelas is absent, so it stands at column 6.
    QCOMPARE(place(StockField::QtdParcelas), (StockFilePlace { 6, 6 }));

    QList<std::array<StockFilePlace, 3>> places;
    QVERIFY(parser.value()
                .readItems([&](const StockItemTexts &) {
                    // itemPlace is asked inside the callback and describes the item being read at
                    // that moment.
                    places.append({ parser->itemPlace(StockColumn::Codigo),
                        parser->itemPlace(StockColumn::Unitario),
                        parser->itemPlace(StockColumn::Unidade) });
                    return true;
                })
                .ok());
    QCOMPARE(places.size(), 2);
    QCOMPARE(places[0][0], (StockFilePlace { 3, 3 }));
    QCOMPARE(places[0][1], (StockFilePlace { 3, 8 }));
    // "2|Aç|1|2" has eight characters, so the missing Unidade stands at column 9.
    QCOMPARE(places[0][2], (StockFilePlace { 3, 9 })); // absent: past the end
    // The lone "2" has no code field, so Codigo stands just past its one character, at column 2.
    QCOMPARE(places[1][0], (StockFilePlace { 5, 2 }));
}

// Runs the tests with a non-GUI application object; the moc include below supplies the Q_OBJECT
// code for this class.
QTEST_GUILESS_MAIN(tst_StockFileParser)
#include "tst_stockfileparser.moc"
