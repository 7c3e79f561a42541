/*
 * Checks that CsvRecordStream, reading bytes through a ReadAt callback in pieces of a given size,
 * yields the same records as decoding the whole input at once and splitting it with CsvTokenizer.
 * It also checks that the stream reports TooLarge or Unreadable failures. wholeText and
 * wholeRecords build the expected records, readerOf serves a byte array as a ReadAt, and
 * streamedRecords drains a stream. recordOf turns the field views from either side into owned
 * strings, so the two lists can be compared directly.
 */
#include "CsvRecordStream.h"
#include "CsvTokenizer.h"
#include "StockText.h"

#include <QStringDecoder>
#include <QTest>

namespace {

/// The text of the whole bytes, decoded at once: what the pieces must add up to.
QString wholeText(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8ByteOrderMark))
        return QString::fromUtf8(bytes.sliced(Utf8ByteOrderMark.size()));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        QString text = utf16(bytes);
        // Removing a leading U+FEFF gives the same text whether or not the decoder already
        // consumed the mark when it chose the byte order.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // Stateless makes this single call decode everything, so an incomplete sequence at the end
    // counts as an error instead of being held back for more input. Any error turns the whole text
    // into Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

/// A record's fields as strings, "<aberto>" last when it ends inside quotes.
QStringList recordOf(const QList<QStringView> &fields, bool unterminatedQuote)
{
    QStringList record;
    for (QStringView field : fields)
        record.append(field.toString());
    // The marker is one extra field, so a record that ends inside quotes differs from the same
    // fields closed properly.
    if (unterminatedQuote)
        record.append(QStringLiteral("<aberto>"));
    return record;
}

/// Every record of the whole text, split at once.
QList<QStringList> wholeRecords(QByteArrayView bytes)
{
    const QString text = wholeText(bytes);
    // The separator is detected once from the whole text, so the streamed side has to settle on
    // the same separator from the bytes it sees.
    CsvTokenizer tokenizer(text, CsvTokenizer::detectSeparator(text));
    QList<QStringList> records;
    QList<QStringView> fields;
    QString unquoted;
    while (tokenizer.next(fields, unquoted))
        records.append(recordOf(fields, tokenizer.unterminatedQuote()));
    return records;
}

CsvRecordStream::ReadAt readerOf(const QByteArray &bytes)
{
    return [bytes](qint64 offset, char *buffer, qint64 size) {
        // The count is the bytes left after offset, capped at size and floored at 0, so a read at
        // or past the end returns 0. For 10 bytes, offset 8 and size 4, the count is 2.
        const qint64 count = qBound<qint64>(0, bytes.size() - offset, size);
        if (count > 0)
            std::copy_n(bytes.constData() + offset, count, buffer);
        return count;
    };
}

QList<QStringList> streamedRecords(CsvRecordStream &stream)
{
    QList<QStringList> records;
    QList<QStringView> fields;
    // Each record is copied before the next call to next, which refills fields.
    while (stream.next(fields))
        records.append(recordOf(fields, stream.unterminatedQuote()));
    return records;
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    // The encoder is given no flag to write a mark, so the mark for the chosen byte order is put
    // in front by hand.
    return QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2) + QByteArray(encoder(text));
}

} // namespace

class tst_CsvRecordStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsAreThoseOfTheWholeText_data();
    void recordsAreThoseOfTheWholeText();
    void stopsAtTheLimitAndOnAFailedRead();
};

void tst_CsvRecordStream::recordsAreThoseOfTheWholeText_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString sample = QStringLiteral("Código;Descrição\r\nA1;Açúcar \"fino\"\r\n"
                                          "\"C;1\";\"Café \"\"especial\"\"\r\nmoído\" x\r\n"
                                          "\r\nD4;€ 😀 fim\rE5;último\n");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + sample.toUtf8();
    QTest::newRow("UTF-8 with its mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF")
            + sample.toUtf8() + QByteArray("\xEF\xBB\xBF") + "x;y\r\n";
    QTest::newRow("UTF-8 without mark") << sample.toUtf8();
    QTest::newRow("UTF-8 mark, then bytes that are no UTF-8")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\r\n\xC3(;\xE2\x82;\xF0\x9F\x98\r\n\xED\xA0\x80;\xFF\xC3");
    QTest::newRow("Windows-1252: a byte that is no UTF-8 near the end")
        << sample.toUtf8() + QByteArray("Z;caf\xE9\r\n");
    QTest::newRow("UTF-16 little-endian, a pair split anywhere") << utf16(sample, false);
    // A lone byte after the UTF-16 text is half a code unit, which both sides must handle the same
    // way.
    QTest::newRow("UTF-16 big-endian, with an odd last byte") << utf16(sample, true) + "\x41";
    QTest::newRow("tabs, the first record long") << QByteArray(
        "Codigo\tDescricao\t\"Uma coluna\r\ncom quebra\"\tQuantidade\r\nA\tB\t\"C\"\tD");
    QTest::newRow("a quote never closed") << QByteArray("a,b\r\nc,\"d;e\r\nf\r\n");
    QTest::newRow("CR alone ends records, CR LF split") << QByteArray("a;b\rc;d\r\n\r\ne;f\r");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF");
}

void tst_CsvRecordStream::recordsAreThoseOfTheWholeText()
{
    QFETCH(QByteArray, bytes);
    const QList<QStringList> expected = wholeRecords(bytes);
    // Pieces of every small size put each boundary between every two bytes.
    for (qint64 piece : { 1, 2, 3, 4, 5, 7, 64, 1 << 20 }) {
        // A fresh stream reads the same bytes for each piece size. 1 << 20 takes every input here
        // in a single piece.
        CsvRecordStream stream(readerOf(bytes), bytes.size(), piece);
        QCOMPARE(streamedRecords(stream), expected);
        QCOMPARE(stream.failure(), CsvRecordStream::Failure::None);
    }
}

void tst_CsvRecordStream::stopsAtTheLimitAndOnAFailedRead()
{
    QByteArray bytes = "Codigo;Descricao\r\n";
    for (int i = 0; i < 100; ++i)
        bytes += "A" + QByteArray::number(i) + ";a\r\n";

    // Bytes beyond the limit (a file that grew after its size was seen): the reading stops.
    for (bool utf8 : { true, false }) {
        const QByteArray file = utf8 ? bytes : bytes + "\xE9"; // Windows-1252 is found first
        // The limit is one byte short of the file, so the last read goes past it.
        CsvRecordStream stream(readerOf(file), file.size() - 1, 16);
        streamedRecords(stream);
        QCOMPARE(stream.failure(), CsvRecordStream::Failure::TooLarge);
    }
    // At the limit exactly, every record.
    CsvRecordStream atLimit(readerOf(bytes), bytes.size(), 16);
    // The header plus the 100 rows make 101 records.
    QCOMPARE(streamedRecords(atLimit).size(), 101);
    QCOMPARE(atLimit.failure(), CsvRecordStream::Failure::None);

    // A read that fails halfway.
    const CsvRecordStream::ReadAt failing
        = [read = readerOf(bytes)](qint64 offset, char *buffer, qint64 size) -> qint64 {
        // The file is 708 bytes: an 18-byte header, 10 rows of 6 bytes and 90 rows of 7. With
        // 64-byte pieces, the reads at 0, 64, 128 and 192 succeed and the read at 256 fails, so
        // some records are missing.
        return offset >= 200 ? -1 : read(offset, buffer, size);
    };
    CsvRecordStream broken(failing, bytes.size(), 64);
    const QList<QStringList> records = streamedRecords(broken);
    QVERIFY(records.size() < 101);
    QCOMPARE(broken.failure(), CsvRecordStream::Failure::Unreadable);
}

QTEST_GUILESS_MAIN(tst_CsvRecordStream)
#include "tst_csvrecordstream.moc"
