/*
 * Tests StockFileWriter in two layers: encode turns a StockDeclaration into the exact bytes of a
 * pipe-separated file, and write puts those bytes at a path. Most tests start from
 * sampleDeclaration and change one thing. They then check the whole byte string, one field found
 * through recordFields, or the refusal message and its failure source. The file tests run inside a
 * QTemporaryDir and compare folderEntries before and after, so a leftover or partial file makes
 * them fail. On Linux, extra cases use a file size limit, special files from SpecialFiles and
 * chmod to force failures and to check permission bits.
 */
#include "../support/SpecialFiles.h"
#include "StockFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

// Builds a row by calling setText for each pair in order. Columns not listed keep what a default
// StockItem holds, and a column given twice ends with its later text.
StockItem item(std::initializer_list<std::pair<StockColumn, QString>> texts)
{
    StockItem row;
    for (const auto &[column, text] : texts)
        row.setText(column, text);
    return row;
}

/// A declaration as the window shows it: display forms, with points, accents and marks.
StockDeclaration sampleDeclaration()
{
    StockDeclaration d;
    d.header = { u"12.345.678/0001-95"_qs, u"110.042.490.114"_qs, u"Mercearia São João"_qs, u"1"_qs,
        u"31/12/2025"_qs };
    d.items = {
        item({ { StockColumn::Codigo, u"A1"_qs }, { StockColumn::Descricao, u"Açúcar"_qs },
            { StockColumn::Unidade, u"KG"_qs }, { StockColumn::Tipo, u"0"_qs },
            { StockColumn::Quantidade, u"1.500,000"_qs }, { StockColumn::Unitario, u"2,50"_qs },
            { StockColumn::Total, u"3.750,00"_qs }, { StockColumn::PerICMS, u"18,00"_qs },
            { StockColumn::PerIVA, u"0,00"_qs }, { StockColumn::PrecoFinal, u"0,00"_qs },
            { StockColumn::Imposto, u"675,00"_qs } }),
        item({ { StockColumn::Codigo, u"B-2"_qs }, { StockColumn::Descricao, u"Café nº 1"_qs },
            { StockColumn::Unidade, u"PCT"_qs }, { StockColumn::Tipo, u"1"_qs },
            { StockColumn::Quantidade, u"10,000"_qs }, { StockColumn::Unitario, u"1.234,56"_qs },
            { StockColumn::Total, u"12.345,60"_qs }, { StockColumn::PerICMS, u"12,00"_qs },
            { StockColumn::PerIVA, u"0,00"_qs }, { StockColumn::PrecoFinal, u"0,00"_qs },
            { StockColumn::Imposto, u"1.481,47"_qs } }),
    };
    d.totals = { u"0,00"_qs, u"2.156,47"_qs, u"2.156,47"_qs, u"0"_qs };
    return d;
}

// Expected encoding of sampleDeclaration: the three-byte mark, then record 1 for the header, one
// record 2 per item and record 3 for the totals, each ended by CR LF. Thousands points are dropped
// ("1.500,000" becomes "1500,000") and accents are removed. The "2" before the date is the item
// count. Item fields follow their own order, with Tipo, Descricao and Unidade last. The "º" of
// "nº" becomes a space.
const QByteArray sampleBytes
    = "\xEF\xBB\xBF"
      "1|12345678000195|110042490114|Mercearia Sao Joao|1|2|31/12/2025\r\n"
      "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG\r\n"
      "2|B-2|10,000|1234,56|12345,60|12,00|0,00|0,00|1481,47|1|Cafe n  1|PCT\r\n"
      "3|0,00|2156,47|2156,47|0\r\n";

// Logs the refusal message before returning an empty array, so a failed QCOMPARE against expected
// bytes shows why the result was empty.
QByteArray encoded(const StockDeclaration &declaration)
{
    const Result<QByteArray> bytes = StockFileWriter::encode(declaration);
    if (!bytes)
        qWarning() << "refused:" << bytes.message();
    return bytes ? *bytes : QByteArray();
}

/// The fields of the first record of that type, record type included.
QStringList recordFields(const QByteArray &bytes, const QString &type)
{
    // sliced(3) drops the leading mark so the first line starts with "1|". The split leaves an
    // empty last element after the final CR LF, and that element never matches a type. Index 0 of
    // the result is the record type itself. For example, "3|0,00|2156,47|2156,47|0" gives "0,00"
    // at position 1.
    const QStringList lines = QString::fromUtf8(bytes.sliced(3)).split(u"\r\n"_qs);
    for (const QString &line : lines) {
        // The trailing pipe keeps a type from matching a longer one. Only the first record of the
        // type is returned, so for items this is always row 1.
        if (line.startsWith(type + u'|'))
            return line.split(u'|');
    }
    return {};
}

QStringList folderEntries(const QString &path)
{
    // Hidden and System entries are included so that dot-files, FIFOs or sockets left behind also
    // show up. Sorting by name makes the lists comparable with QCOMPARE.
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // Returns a marker text rather than an empty array, so a missing file cannot compare equal to
    // an expected empty content.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open " + path.toUtf8() + ">";
    return file.readAll();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. WriteOnly truncates an existing
    // file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each private slot runs as a test function. A slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class tst_StockFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactBytes();
    void zeroItems();
    void blankDefaultRow();
    void valuesAsWritten_data();
    void valuesAsWritten();
    void itemCountFollowsRows();
    void refusesValuesThatBreakRecords_data();
    void refusesValuesThatBreakRecords();
    void refusalFoundAtAnyPlaceOfTheValue();
    void writesNewFile();
    void replacesExistingFile();
    void creationFailure_data();
    void creationFailure();
    void writingFailureKeepsOldFile();
    void refusesToReplaceWhatIsNotARegularFile_data();
    void refusesToReplaceWhatIsNotARegularFile();
    void replacementKeepsThePermissionBits_data();
    void replacementKeepsThePermissionBits();
};

void tst_StockFileWriter::exactBytes()
{
    // Compares the whole encoding, byte for byte, with sampleBytes.
    QCOMPARE(encoded(sampleDeclaration()), sampleBytes);
}

void tst_StockFileWriter::zeroItems()
{
    StockDeclaration d = sampleDeclaration();
    // With no rows, the count field becomes "0" and no record 2 appears. Header and totals are
    // written unchanged.
    d.items.clear();
    QCOMPARE(encoded(d),
        QByteArray("\xEF\xBB\xBF"
                   "1|12345678000195|110042490114|Mercearia Sao Joao|1|0|31/12/2025\r\n"
                   "3|0,00|2156,47|2156,47|0\r\n"));

    // Even an entirely empty declaration has the mark, the "1" and all three separators' worth.
    QCOMPARE(encoded(StockDeclaration()),
        QByteArray("\xEF\xBB\xBF"
                   "1|||||0|\r\n"
                   "3||||\r\n"));
}

void tst_StockFileWriter::blankDefaultRow()
{
    // The grid's single default row: empty texts, "0" type, zeros in display form.
    StockDeclaration d;
    // Header order is CNPJ, Inscricao, Nome, Finalidade, Data. In the file the item count ("1"
    // here) is inserted between Finalidade and Data, giving "1|0|0||1|1|00/00/0000".
    d.header = { u"0"_qs, u"0"_qs, QString(), u"1"_qs, u"00/00/0000"_qs };
    // Codigo, Descricao and Unidade are left unset, so their record 2 fields come out empty.
    d.items = { item({ { StockColumn::Tipo, u"0"_qs }, { StockColumn::Quantidade, u"0,000"_qs },
        { StockColumn::Unitario, u"0,00"_qs }, { StockColumn::Total, u"0,00"_qs },
        { StockColumn::PerICMS, u"0,00"_qs }, { StockColumn::PerIVA, u"0,00"_qs },
        { StockColumn::PrecoFinal, u"0,00"_qs }, { StockColumn::Imposto, u"0,00"_qs } }) };
    d.totals = { u"0,00"_qs, u"0,00"_qs, u"0,00"_qs, u"0"_qs };
    QCOMPARE(encoded(d),
        QByteArray("\xEF\xBB\xBF"
                   "1|0|0||1|1|00/00/0000\r\n"
                   "2||0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                   "3|0,00|0,00|0,00|0\r\n"));
}

void tst_StockFileWriter::valuesAsWritten_data()
{
    // name is resolved first as a header or totals field and otherwise as an item column.
    // recordType and position pick a field of the first record of that type, counting the type as
    // position 0.
    QTest::addColumn<QString>("name"); // a field's or a column's name
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("recordType");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("written");

    QTest::newRow("CNPJ digits only")
        << u"CNPJ"_qs << u"12.345.678/0001-95"_qs << u"1"_qs << 1 << u"12345678000195"_qs;
    QTest::newRow("CNPJ zero") << u"CNPJ"_qs << u"0"_qs << u"1"_qs << 1 << u"0"_qs;
    QTest::newRow("alphanumeric CNPJ keeps its letters")
        << u"CNPJ"_qs << u"12.ABC.345/01DE-35"_qs << u"1"_qs << 1 << u"12ABC34501DE35"_qs;
    // Only digits and unaccented upper-case letters survive. Lower case, the space, the dash and
    // the accented É are all dropped: "12ab C-É35" becomes "12C35".
    QTest::newRow("CNPJ keeps upper-case letters only")
        << u"CNPJ"_qs << u"12ab C-É35"_qs << u"1"_qs << 1 << u"12C35"_qs;
    // Unlike CNPJ, Inscricao keeps digits only, so the leading P goes away with the punctuation.
    QTest::newRow("Inscricao drops letters")
        << u"Inscricao"_qs << u"P-01100424.3/002"_qs << u"1"_qs << 2 << u"011004243002"_qs;
    QTest::newRow("Inscricao digits only")
        << u"Inscricao"_qs << u"110.042.490-114 "_qs << u"1"_qs << 2 << u"110042490114"_qs;
    // The apostrophe becomes a space and Á becomes A; the final point stays.
    QTest::newRow("Nome without accents")
        << u"Nome"_qs << u"Padaria D'Ávila Ltda."_qs << u"1"_qs << 3 << u"Padaria D Avila Ltda."_qs;
    QTest::newRow("Nome blanks kept") << u"Nome"_qs << u"  A  "_qs << u"1"_qs << 3 << u"  A  "_qs;
    QTest::newRow("Finalidade unchanged") << u"Finalidade"_qs << u"2"_qs << u"1"_qs << 4 << u"2"_qs;
    QTest::newRow("Data unchanged")
        << u"Data"_qs << u"00/00/0000"_qs << u"1"_qs << 6 << u"00/00/0000"_qs;
    // The underscore also becomes a space, so "Ç-01_a" becomes "C-01 a".
    QTest::newRow("Codigo without accents")
        << u"Codigo"_qs << u"Ç-01_a"_qs << u"2"_qs << 1 << u"C-01 a"_qs;
    QTest::newRow("Quantidade without points")
        << u"Quantidade"_qs << u"1.234.567,125"_qs << u"2"_qs << 2 << u"1234567,125"_qs;
    QTest::newRow("zero stays zero") << u"Unitario"_qs << u"0,00"_qs << u"2"_qs << 3 << u"0,00"_qs;
    QTest::newRow("Imposto without points")
        << u"Imposto"_qs << u"1.000.000,01"_qs << u"2"_qs << 8 << u"1000000,01"_qs;
    QTest::newRow("Tipo unchanged") << u"Tipo"_qs << u"12"_qs << u"2"_qs << 9 << u"12"_qs;
    QTest::newRow("Descricao without accents")
        << u"Descricao"_qs << u"Feijão ç ã ú nº 2"_qs << u"2"_qs << 10 << u"Feijao c a u n  2"_qs;
    // ª, °, ñ and € pass through unchanged; only characters the writer's replacement table covers
    // are altered.
    QTest::newRow("Descricao keeps letters outside the table")
        << u"Descricao"_qs << u"1ª linha 40° piñata €"_qs << u"2"_qs << 10
        << u"1ª linha 40° piñata €"_qs;
    QTest::newRow("Unidade without accents")
        << u"Unidade"_qs << u"Pç"_qs << u"2"_qs << 11 << u"Pc"_qs;
    // The minus sign is kept; only the thousands point is removed.
    QTest::newRow("negative ICMS a recolher")
        << u"ICMSRecolher"_qs << u"-1.500,00"_qs << u"3"_qs << 3 << u"-1500,00"_qs;
    QTest::newRow("SaldoCredor without points")
        << u"SaldoCredor"_qs << u"12.000,00"_qs << u"3"_qs << 1 << u"12000,00"_qs;
    QTest::newRow("QtdParcelas unchanged")
        << u"QtdParcelas"_qs << u"3"_qs << u"3"_qs << 4 << u"3"_qs;
}

void tst_StockFileWriter::valuesAsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, recordType);
    QFETCH(int, position);
    QFETCH(QString, written);

    StockDeclaration d = sampleDeclaration();
    // Field names are tried before column names. A column edits items[0], whose record is the
    // first "2|" line that recordFields returns. QVERIFY2 stops with the name when neither lookup
    // matches.
    if (const auto field = stockFieldFromName(name)) {
        d.setText(*field, shown);
    } else {
        const auto column = stockColumnFromName(name);
        QVERIFY2(column, qPrintable(name));
        d.items[0].setText(*column, shown);
    }
    const QStringList fields = recordFields(encoded(d), recordType);
    // Checked before at() so a short record fails the test instead of indexing past the list.
    QVERIFY(position < fields.size());
    QCOMPARE(fields.at(position), written);
}

void tst_StockFileWriter::itemCountFollowsRows()
{
    StockDeclaration d = sampleDeclaration();
    const StockItem row = d.items.first();
    d.items.clear();
    // 25 identical rows: the header count must read "25" and exactly 25 lines must start with
    // "2|".
    for (int i = 0; i < 25; ++i)
        d.items.append(row);
    const QByteArray bytes = encoded(d);
    QCOMPARE(recordFields(bytes, u"1"_qs).value(5), u"25"_qs);
    QCOMPARE(bytes.count("\r\n2|"), 25);
    // The totals record is unchanged with 25 rows, so totals are written as given, not summed from
    // the rows.
    QVERIFY(bytes.endsWith("\r\n3|0,00|2156,47|2156,47|0\r\n"));
}

void tst_StockFileWriter::refusesValuesThatBreakRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row"); // item row counted from 1; 0 for a header or totals field
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: accepted

    // Every refusal ends with this same text. Before it comes either "O campo" plus the field
    // name, or the item's row number and column name.
    const QString tail = u" contém um caractere não permitido (\"|\" ou caractere de controle).\r"
                         "O arquivo não foi gravado."_qs;
    QTest::newRow("pipe in Nome") << u"Nome"_qs << 0 << u"A|B"_qs << u"O campo Nome"_qs + tail;
    QTest::newRow("line feed in Finalidade")
        << u"Finalidade"_qs << 0 << u"1\n"_qs << u"O campo Finalidade"_qs + tail;
    // The literal carries its length, so the NUL stays inside the string instead of ending it.
    QTest::newRow("NUL in Data") << u"Data"_qs << 0 << QString(u"31/12\0/2025"_qs)
                                 << u"O campo Data"_qs + tail;
    QTest::newRow("tab in QtdParcelas")
        << u"QtdParcelas"_qs << 0 << u"\t1"_qs << u"O campo QtdParcelas"_qs + tail;
    QTest::newRow("pipe in ICMSDevido")
        << u"ICMSDevido"_qs << 0 << u"1|2"_qs << u"O campo ICMSDevido"_qs + tail;
    QTest::newRow("carriage return in Descricao of row 2")
        << u"Descricao"_qs << 2 << u"linha\rquebrada"_qs
        << u"O item da linha 2, coluna Descricao,"_qs + tail;
    QTest::newRow("pipe in Codigo of row 1")
        << u"Codigo"_qs << 1 << u"A|1"_qs << u"O item da linha 1, coluna Codigo,"_qs + tail;
    QTest::newRow("unit separator in Unidade")
        << u"Unidade"_qs << 2 << u"K\x1FG"_qs << u"O item da linha 2, coluna Unidade,"_qs + tail;
    QTest::newRow("pipe in Quantidade")
        << u"Quantidade"_qs << 1 << u"1|0"_qs << u"O item da linha 1, coluna Quantidade,"_qs + tail;
    QTest::newRow("pipe in Tipo") << u"Tipo"_qs << 2 << u"|"_qs
                                  << u"O item da linha 2, coluna Tipo,"_qs + tail;
    // Checked as the value goes into the file: the characters kept of a CNPJ cannot break a
    // record.
    QTest::newRow("pipe in CNPJ is dropped with the other punctuation")
        << u"CNPJ"_qs << 0 << u"12|34\r\n"_qs << QString();
    // DEL, the C1 controls and the Unicode line and paragraph separators split lines for some
    // readers just as CR and LF do.
    QTest::newRow("DEL in Nome") << u"Nome"_qs << 0 << u"A \x7F B"_qs << u"O campo Nome"_qs + tail;
    QTest::newRow("NEL (U+0085) in Descricao of row 1")
        << u"Descricao"_qs << 1 << u"a\u0085b"_qs
        << u"O item da linha 1, coluna Descricao,"_qs + tail;
    QTest::newRow("U+0080 in Codigo of row 2")
        << u"Codigo"_qs << 2 << u"\u0080"_qs << u"O item da linha 2, coluna Codigo,"_qs + tail;
    QTest::newRow("U+009F in Unidade of row 1")
        << u"Unidade"_qs << 1 << u"U\u009F"_qs << u"O item da linha 1, coluna Unidade,"_qs + tail;
    QTest::newRow("line separator (U+2028) in Nome")
        << u"Nome"_qs << 0 << u"A\u2028B"_qs << u"O campo Nome"_qs + tail;
    QTest::newRow("paragraph separator (U+2029) in Data")
        << u"Data"_qs << 0 << u"31/12/2025\u2029"_qs << u"O campo Data"_qs + tail;
    QTest::newRow("line separator in Quantidade of row 2")
        << u"Quantidade"_qs << 2 << u"1\u20280"_qs
        << u"O item da linha 2, coluna Quantidade,"_qs + tail;
    // Characters just beside the refused ones, such as U+00A0, U+00FF, U+2027 and U+202A, are
    // accepted. The check refuses exact code points and ranges, not whole blocks.
    QTest::newRow("space, no-break space and U+00A0-U+00FF are allowed")
        << u"Nome"_qs << 0 << u"A \u00A0 \u00FF \u2027 \u202A B"_qs << QString();
}

void tst_StockFileWriter::refusesValuesThatBreakRecords()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, message);

    StockDeclaration d = sampleDeclaration();
    // Row 0 edits a header or totals field; otherwise the 1-based row selects the item. The
    // optional is dereferenced because every data row names a valid field or column.
    if (row == 0)
        d.setText(*stockFieldFromName(name), value);
    else
        d.items[row - 1].setText(*stockColumnFromName(name), value);

    const Result<QByteArray> encodeResult = StockFileWriter::encode(d);
    // The message is compared even when the value is accepted, so an accepted encode must carry an
    // empty message.
    QCOMPARE(encodeResult.message(), message);
    QCOMPARE(encodeResult.ok(), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(encodeResult.failure().source, name);
    const QByteArray bytes = encodeResult ? *encodeResult : QByteArray();

    // Writing over an existing file leaves it untouched when the value is refused.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    // An existing file is put in place so that a refused write can be seen to leave it intact.
    QVERIFY(putFile(path, "old contents\r\n"));
    const Result<void> writeResult = StockFileWriter::write(d, path);
    QCOMPARE(writeResult.message(), message);
    QCOMPARE(writeResult.ok(), message.isEmpty());
    // An accepted write holds exactly encode's bytes; a refused one keeps the old contents.
    QCOMPARE(fileContents(path), message.isEmpty() ? bytes : QByteArray("old contents\r\n"));
    // Only the target may remain, so no temporary file may be left behind in either case.
    QCOMPARE(folderEntries(dir.path()), QStringList { u"Cat44.txt"_qs });
}

/// The check takes eight characters at a time, then four, then one by one: a character that
/// breaks the record is found wherever it stands, in values of every length.
void tst_StockFileWriter::refusalFoundAtAnyPlaceOfTheValue()
{
    // The five characters cover the pipe, a C0 control, DEL, a C1 control and the line separator.
    // Lengths 1 to 13 reach every mix of blocks: 13 is 8 + 4 + 1, and the bad character is tried
    // at every position.
    for (const char16_t bad : { u'|', u'\r', char16_t(0x7F), char16_t(0x85), char16_t(0x2028) }) {
        for (int length = 1; length <= 13; ++length) {
            for (int at = 0; at < length; ++at) {
                QString value(length, u'a');
                value[at] = QChar(bad);
                StockDeclaration d = sampleDeclaration();
                d.items[0].setText(StockColumn::Descricao, value);
                const Result<QByteArray> encoded = StockFileWriter::encode(d);
                QVERIFY2(!encoded,
                    qPrintable(QStringLiteral("U+%1 at %2 of %3 passed")
                                   .arg(int(bad), 4, 16, QChar(u'0'))
                                   .arg(at)
                                   .arg(length)));
            }
            StockDeclaration d = sampleDeclaration();
            // A value of the same length made of "~" (just below DEL) must pass, so the refusals
            // above come from the bad character and not from the length.
            d.items[0].setText(StockColumn::Descricao, QString(length, u'~'));
            QVERIFY(StockFileWriter::encode(d));
        }
    }
}

void tst_StockFileWriter::writesNewFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    const Result<void> result = StockFileWriter::write(sampleDeclaration(), path);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(fileContents(path), sampleBytes);
    // Only the target may exist afterwards, so writing leaves no temporary file behind.
    QCOMPARE(folderEntries(dir.path()), QStringList { u"Cat44.txt"_qs });
}

void tst_StockFileWriter::replacesExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    // The old file is far longer than sampleBytes, so any leftover tail would show. The neighbour
    // checks that only the target is touched.
    const QByteArray longer = QByteArray(4096, 'x');
    QVERIFY(putFile(path, longer));
    QVERIFY(putFile(dir.filePath(u"other.txt"_qs), "neighbour"));

    const Result<void> result = StockFileWriter::write(sampleDeclaration(), path);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(fileContents(path), sampleBytes); // nothing of the longer old file remains
    QCOMPARE(fileContents(dir.filePath(u"other.txt"_qs)), QByteArray("neighbour"));
    QCOMPARE(folderEntries(dir.path()), (QStringList { u"Cat44.txt"_qs, u"other.txt"_qs }));
}

void tst_StockFileWriter::creationFailure_data()
{
    QTest::addColumn<QString>(
        "relativePath"); // under the test's folder; absolute if it starts with "/"

    // Each row makes file creation fail in a different way: missing folder, file used as folder,
    // folder as target, empty path.
    QTest::newRow("folder does not exist") << u"missing/Cat44.txt"_qs;
    QTest::newRow("folder is a regular file") << u"plain.txt/Cat44.txt"_qs;
    QTest::newRow("target is a folder") << u"folder"_qs;
    QTest::newRow("empty path") << QString();
#ifdef Q_OS_LINUX
    QTest::newRow("folder not writable by anyone") << u"/proc/Cat44.txt"_qs;
#endif
}

void tst_StockFileWriter::creationFailure()
{
    QFETCH(QString, relativePath);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(putFile(dir.filePath(u"plain.txt"_qs), "plain"));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    const QStringList before = folderEntries(dir.path());
    // Empty and absolute paths are used as given; any other path is placed under the temporary
    // folder.
    const QString path = relativePath.isEmpty() || relativePath.startsWith(u'/')
        ? relativePath
        : dir.filePath(relativePath);

    const Result<void> result = StockFileWriter::write(sampleDeclaration(), path);
    QVERIFY(!result.ok());
    const QString prefix = u"Falha na criação do arquivo!\r"_qs;
    QVERIFY2(result.message().startsWith(prefix), qPrintable(result.message()));
    // The message must be longer than the prefix, so the system's description of the error is
    // appended.
    QVERIFY2(result.message().size() > prefix.size(), "the system's description is missing");
    // Nothing is created, plain.txt keeps its bytes, and the folder used as a target stays empty.
    QCOMPARE(folderEntries(dir.path()), before);
    QCOMPARE(fileContents(dir.filePath(u"plain.txt"_qs)), QByteArray("plain"));
    QVERIFY(folderEntries(dir.filePath(u"folder"_qs)).isEmpty());
}

void tst_StockFileWriter::writingFailureKeepsOldFile()
{
#ifndef Q_OS_LINUX
    QSKIP("Needs a file size limit (RLIMIT_FSIZE) to make writing fail");
#else
    // A file size limit makes the write fail after the file was created, as a full disk would.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    const QByteArray old = "old contents\r\n";
    QVERIFY(putFile(path, old));

    StockDeclaration d = sampleDeclaration();
    // 200 extra rows push the encoding well past the 100-byte limit set below.
    for (int i = 0; i < 200; ++i)
        d.items.append(d.items.first());

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write return an error instead of
    // ending the process.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Result<void> result = StockFileWriter::write(d, path);
    // The limit and the handler are restored before any check, since a failed QVERIFY returns
    // early and would leave them set.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    QVERIFY(!result.ok());
    const QString prefix = u"Falha na gravação do arquivo!\r"_qs;
    QVERIFY2(result.message().startsWith(prefix), qPrintable(result.message()));
    QVERIFY2(result.message().size() > prefix.size(), "the system's description is missing");
    // The old file is still whole and no partial file remains, so a write failure never reaches
    // the original.
    QCOMPARE(fileContents(path), old);
    QCOMPARE(folderEntries(dir.path()), QStringList { u"Cat44.txt"_qs });
#endif
}

void tst_StockFileWriter::refusesToReplaceWhatIsNotARegularFile_data()
{
    QTest::addColumn<SpecialFiles::Kind>("kind");
    QTest::newRow("folder") << SpecialFiles::Kind::Folder;
    QTest::newRow("FIFO") << SpecialFiles::Kind::Fifo;
    QTest::newRow("socket") << SpecialFiles::Kind::Socket;
    // As root a rename over /dev/null replaced the system's device with a regular file.
    QTest::newRow("character device") << SpecialFiles::Kind::CharacterDevice;
}

void tst_StockFileWriter::refusesToReplaceWhatIsNotARegularFile()
{
    QFETCH(SpecialFiles::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    // make may be unable to create a kind on this system or user; the row is skipped, not failed.
    if (!SpecialFiles::make(kind, path))
        QSKIP("this kind of file cannot be made here");

    const Result<void> result = StockFileWriter::write(sampleDeclaration(), path);
    QVERIFY(!result.ok());
    // The message names the path, then SpecialFiles' description of the kind, then the fixed
    // ending.
    QCOMPARE(result.message(),
        u"Falha na criação do arquivo!\r"_qs + path + u' '
            + QString::fromUtf8(SpecialFiles::description(kind)) + u", não um arquivo comum."_qs);
    // isStill checks the special file is still there and of the same kind after the refusal.
    QVERIFY(SpecialFiles::isStill(kind, path));
    QCOMPARE(folderEntries(dir.path()), QStringList { u"Cat44.txt"_qs });
}

void tst_StockFileWriter::replacementKeepsThePermissionBits_data()
{
    QTest::addColumn<int>("mode");
    // Read-only: QSaveFile gave root's copy the write bit (0644).
    QTest::newRow("0444 read-only") << 0444;
    QTest::newRow("0400 owner reads only") << 0400;
    QTest::newRow("0600 private") << 0600;
    QTest::newRow("0640 group reads") << 0640;
    QTest::newRow("0755 executable") << 0755;
}

void tst_StockFileWriter::replacementKeepsThePermissionBits()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    QVERIFY(putFile(path, "old contents\r\n"));
    // chmod runs after putFile so the file has exactly this mode, whatever umask did at creation.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const Result<void> result = StockFileWriter::write(sampleDeclaration(), path);
    // With modes that deny writing, a process that is not root may be refused; that row is
    // skipped, not failed.
    if (!result && ::geteuid() != 0)
        QSKIP("only root replaces a file it cannot write");
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(fileContents(path), sampleBytes);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type
    // bits of st_mode.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(tst_StockFileWriter)
#include "tst_stockfilewriter.moc"
