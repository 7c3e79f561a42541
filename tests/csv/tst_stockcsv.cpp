/*
 * Tests the stock CSV reader and writer on bytes and on files. StockCsvReader::read turns bytes
 * into StockItems or a list of problems. readFile does the same from a path and can also hand
 * items one by one to an ItemSink, telling it how many to expect. StockCsvWriter encodes items, or
 * writes them to a file either whole or streamed from a producer callback. The helpers turn items
 * and problems into plain string lists, so each case compares exact display texts and exact
 * message wording.
 */
#include "../support/SpecialFiles.h"
#include "../support/StockTestPrinters.h"
#include "StockCsvReader.h"
#include "StockCsvWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// The texts of an item in the grid's column order.
QStringList textsOf(const StockItem &item)
{
    QStringList texts;
    // There is one string per StockColumns entry, in that order, so two items compare as equal
    // lists of texts.
    for (StockColumn column : StockColumns)
        texts.append(item.text(column));
    return texts;
}

StockItem itemOf(const QStringList &texts)
{
    StockItem item;
    // Columns are filled from the front. Texts beyond StockColumnCount are ignored, and columns
    // without a text keep a default StockItem's value, so itemOf({ "A" }) sets only the first
    // column.
    for (int i = 0; i < StockColumnCount && i < texts.size(); ++i)
        item.setText(StockColumns[i], texts.at(i));
    return item;
}

QList<QStringList> itemTexts(const QList<StockItem> &items)
{
    QList<QStringList> all;
    for (const StockItem &item : items)
        all.append(textsOf(item));
    return all;
}

QStringList problemTexts(const QList<CsvProblem> &problems)
{
    QStringList texts;
    for (const CsvProblem &p : problems)
        texts.append(p.text());
    return texts;
}

/// A sink that keeps what it is handed, in the order it comes.
struct KeptItems : StockCsvReader::ItemSink
{
    // indexes and items are parallel lists: entry i of each comes from the same put call, so
    // arrival order is kept.
    QList<qsizetype> indexes;
    QList<QStringList> items;
    // The value stays -1 until the reader calls expect, which lets a test tell whether expect was
    // called at all.
    qsizetype expected = -1;
    void put(qsizetype index, const StockItemTexts &item) override
    {
        indexes.append(index);
        QStringList texts;
        for (QStringView text : item)
            texts.append(text.toString());
        items.append(texts);
    }
    void expect(qsizetype count) override { expected = count; }
};

/// The path of a file of the folder holding `bytes`.
QString fileWith(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // An empty path is returned when the file cannot be opened or written whole, so a failed setup
    // shows up as a failed read instead of a partial file.
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

// titles is the header the writer emits, with all 11 grid titles. names is the field-name form
// with 9 columns, without Total and Imposto, which the reader accepts as absent.
const QByteArray bom = "\xEF\xBB\xBF";
const QByteArray titles = "Código;Descrição da mercadoria;Und.;Tipo;Quantidade;Vlr.Unitário;"
                          "Vlr.Total;%ICMS;IVA-ST;Preço final (SEFAZ/SP);Vlr.Imposto";
const QByteArray names
    = "Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;PerIVA;PrecoFinal";

} // namespace

class tst_StockCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsItems_data();
    void readsItems();
    void reportsProblems_data();
    void reportsProblems();
    // These reuse the data of readsItems and reportsProblems, so the file-and-sink path is checked
    // against the same cases as read.
    void handsTheItemsToASink_data() { readsItems_data(); }
    void handsTheItemsToASink();
    void handsNoItemOfAFileWithProblems_data() { reportsProblems_data(); }
    void handsNoItemOfAFileWithProblems();
    void tellsASinkHowManyItemsToExpect();
    void writesSpreadsheetCsv();
    void roundTrip();
    void streamedWriteIsTheEncodedFile();
    void streamedWriteLeavesNothingWhenTheItemsFail();
    void fileThatCannotBeOpened();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void refusesAFileLargerThanTheLimitFromItsSize();
};

void tst_StockCsv::readsItems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("expected");

    // This is the display form most rows should produce: Quantidade 10 becomes 10,000, Unitario
    // 2,5 becomes 2,50, and Total and Imposto stay empty when their columns are absent.
    const QStringList acucar
        = { "A1", "Açúcar", "KG", "0", "10,000", "2,50", "", "18,00", "0,00", "0,00", "" };

    QTest::newRow("semicolon, UTF-8 with mark, titles, no Total and Imposto")
        << bom
            + utf8("Código;Descrição da mercadoria;Und.;Tipo;Quantidade;Vlr.Unitário;%ICMS;"
                   "IVA-ST;Preço final (SEFAZ/SP)\r\nA1;Açúcar;KG;0;10;2,5;18;0;0\r\n")
        << QList<QStringList> { acucar };
    QTest::newRow("UTF-8 without mark, field names, LF line ends") << utf8(
        "Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;PerIVA;PrecoFinal\n"
        "A1;Açúcar;KG;0;10;2,5;18;0;0\n") << QList<QStringList> { acucar };
    QTest::newRow("Windows-1252, titles without accents, any case") << QByteArray(
        "CODIGO;descricao da mercadoria;und.;TIPO;quantidade;vlr.unitario;%icms;"
        "iva-st;preco final (sefaz/sp)\r\nA1;A\xE7\xFA"
        "car;KG;0;10;2,5;18;0;0\r\n") << QList<QStringList> { acucar };
    // With a comma separator, a point marks decimals: 1234.5 shows as 1.234,500 and 3086.25 as
    // 3.086,25.
    QTest::newRow("comma separator, plain numbers, every column")
        << utf8("codigo,descricao,unidade,tipo,quantidade,unitario,total,perICMS,periva,precofinal,"
                "imposto\n"
                "B2,Café,PCT,1,1234.5,2.5,3086.25,18,0,0,555.53\n")
        << QList<QStringList> { { "B2", "Café", "PCT", "1", "1.234,500", "2,50", "3.086,25",
               "18,00", "0,00", "0,00", "555,53" } };
    QTest::newRow("tab separator, columns in another order, words before the parenthesis") << utf8(
        "Quantidade\tCódigo\tPreço final\tDescrição\tUnd.\tTipo\tVlr. Unitário\t%ICMS\tIVA-ST\n"
        "10\tA1\t0\tAçúcar\tKG\t0\t2,5\t18\t0\n") << QList<QStringList> { acucar };
    // The CR LF inside the quoted description comes back as a single space, and doubled quotes
    // become one quote.
    QTest::newRow("quoted fields: separator, quotes and a line break inside")
        << utf8("Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;PerIVA;PrecoFinal\r\n"
                "\"C;1\";\"Café \"\"especial\"\"\r\nmoído\";UN;0;\"1,5\";3;18;0;0\r\n")
        << QList<QStringList> { { "C;1", "Café \"especial\" moído", "UN", "0", "1,500", "3,00", "",
               "18,00", "0,00", "0,00", "" } };
    // The row of only separators gives no item. A2's blank numbers and blank Tipo read as zero.
    QTest::newRow("blank lines before, between and after; blank numbers are zero")
        << utf8("\r\n" + names
               + "\r\n\r\nA1;Açúcar;KG;0;10;2,5;18;0;0\r\n;;;;;;;;\r\n"
                 "A2;Sal;;;;;;;\r\n\r\n")
        << QList<QStringList> { acucar,
               { "A2", "Sal", "", "0", "0,000", "0,00", "", "0,00", "0,00", "0,00", "" } };
    // Money is shown with two decimals, so -1,005 becomes -1,01. Quantidade keeps its three given
    // decimals. Total and Imposto stay empty when their cells are empty, even though their columns
    // are present.
    QTest::newRow("Brazilian numbers with group points, negative, more decimals than shown")
        << utf8(names + ";Total;Imposto\nX;Ajuste;UN;0;1.234.567,125;-1,005;12;0;0;;\n")
        << QList<QStringList> { { "X", "Ajuste", "UN", "0", "1.234.567,125", "-1,01", "", "12,00",
               "0,00", "0,00", "" } };
    // 1.234 reads two ways. Another row of the same column with a comma decimal (2,5) makes it
    // Brazilian, giving 1.234,000.
    QTest::newRow("1.234 is Brazilian when the column shows the comma elsewhere")
        << utf8(names + "\nA;a;UN;0;1.234;1;0;0;0\nB;b;UN;0;2,5;1;0;0;0\n")
        << QList<QStringList> { { "A", "a", "UN", "0", "1.234,000", "1,00", "", "0,00", "0,00",
                                    "0,00", "" },
               { "B", "b", "UN", "0", "2,500", "1,00", "", "0,00", "0,00", "0,00", "" } };
    // Here the other row uses a point decimal (2.5), so 1.234 is read as plain 1.234 and shown as
    // 1,234.
    QTest::newRow("1.234 is plain when the column shows the point elsewhere")
        << utf8(names + "\nA;a;UN;0;1.234;1;0;0;0\nB;b;UN;0;2.5;1;0;0;0\n")
        << QList<QStringList> { { "A", "a", "UN", "0", "1,234", "1,00", "", "0,00", "0,00", "0,00",
                                    "" },
               { "B", "b", "UN", "0", "2,500", "1,00", "", "0,00", "0,00", "0,00", "" } };
    // The apostrophe in front of a text that begins like a formula is dropped, giving back =1+1
    // and -x.
    QTest::newRow("a formula guard written by the writer is dropped")
        << utf8(names + "\n'=1+1;'-x;UN;0;1;1;0;0;0\n")
        << QList<QStringList> { { "=1+1", "-x", "UN", "0", "1,000", "1,00", "", "0,00", "0,00",
               "0,00", "" } };
    QTest::newRow("an empty column without title at the end is passed over")
        << utf8(names + ";\nA1;Açúcar;KG;0;10;2,5;18;0;0;\n") << QList<QStringList> { acucar };
}

void tst_StockCsv::readsItems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, expected);
    // A case passes only with no problem at all and every item equal, text by text, to its display
    // form.
    const StockCsvReader::Outcome outcome = StockCsvReader::read(bytes);
    QCOMPARE(problemTexts(outcome.problems), QStringList());
    QCOMPARE(itemTexts(outcome.items), expected);
}

void tst_StockCsv::reportsProblems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // An unknown column is reported by its position (coluna 3), and a missing one by field name
    // with its grid title. Only Quantidade and PrecoFinal are reported as missing, although Total
    // and Imposto are absent too.
    QTest::newRow("missing columns and an unknown one, named")
        << utf8("Código;Descrição;Cor;Und.;Tipo;Vlr.Unitário;%ICMS;IVA-ST\nA;a;azul;UN;0;1;0;0\n")
        << QStringList {
               "Linha 1, coluna 3, valor \"Cor\": esperado o nome de uma coluna dos itens (Codigo, "
               "Descricao, Unidade, Tipo, Quantidade, Unitario, Total, PerICMS, PerIVA, "
               "PrecoFinal, "
               "Imposto ou os títulos da grade).",
               "Linha 1, coluna Quantidade: esperado esta coluna no cabeçalho (ela falta; título "
               "na "
               "grade: Quantidade).",
               "Linha 1, coluna PrecoFinal: esperado esta coluna no cabeçalho (ela falta; título "
               "na "
               "grade: Preço final (SEFAZ/SP)).",
           };
    QTest::newRow("a column twice")
        << utf8(names + ";Quantidade\nA;a;UN;0;1;1;0;0;0;2\n")
        << QStringList { "Linha 1, coluna 10, valor \"Quantidade\": esperado uma coluna só uma vez "
                         "(Quantidade já veio na coluna Quantidade)." };
    QTest::newRow("errors on several rows, all listed in row order")
        << utf8(names
               + "\nA;a;UN;0;abc;1;0;0;0\n\nB;b;CAIXA;1234;1;1,2,3;0;0;0\nC;c|d;UN;0;1;1;0;0;0;9\n")
        << QStringList {
               "Linha 2, coluna Quantidade, valor \"abc\": esperado um número (1.234,56 ou "
               "1234.56).",
               "Linha 4, coluna Unidade, valor \"CAIXA\": esperado um texto de até 3 caracteres.",
               "Linha 4, coluna Tipo, valor \"1234\": esperado um número inteiro de até 3 dígitos.",
               "Linha 4, coluna Unitario, valor \"1,2,3\": esperado um número (1.234,56 ou "
               "1234.56).",
               "Linha 5, coluna Descricao, valor \"c|d\": esperado um texto sem \"|\" nem "
               "caracteres "
               "de controle.",
               "Linha 5, coluna 10, valor \"9\": esperado nenhum valor fora das colunas do "
               "cabeçalho "
               "(o cabeçalho tem 9 colunas).",
           };
    {
        // Characters that would break a record of the stock file: the save refuses them, so the
        // import does too.
        const QString lineSeparator = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b");
        const QString del = QStringLiteral("b") + QChar(0x7F) + QStringLiteral("c");
        const QString c1 = QStringLiteral("U") + QChar(0x85) + QStringLiteral("N");
        const QString refused
            = QStringLiteral("\": esperado um texto sem \"|\" nem caracteres de controle.");
        // The rows are built as a QString and encoded to UTF-8, so each character arrives as its
        // UTF-8 bytes.
        const QString rows = QStringLiteral("\nA;") + lineSeparator
            + QStringLiteral(";UN;0;1;1;0;0;0\nB;") + del + QStringLiteral(";UN;0;1;1;0;0;0\nC;c;")
            + c1 + QStringLiteral(";0;1;1;0;0;0\n");
        QTest::newRow("a line separator, a DEL or a C1 control in a text")
            << (names + rows.toUtf8())
            // The messages name them: no reader of the message could see them.
            << QStringList {
                   QStringLiteral("Linha 2, coluna Descricao, valor \"a<U+2028>b") + refused,
                   QStringLiteral("Linha 3, coluna Descricao, valor \"b<U+007F>c") + refused,
                   QStringLiteral("Linha 4, coluna Unidade, valor \"U<U+0085>N") + refused,
               };
    }
    // Neither 10 nor 1.234 shows which decimal mark the column uses, so the value cannot be
    // decided.
    QTest::newRow("1.234 with nothing else in the column to decide")
        << utf8(names + "\nA;a;UN;0;1.234;1;0;0;0\nB;b;UN;0;10;1;0;0;0\n")
        << QStringList { "Linha 2, coluna Quantidade, valor \"1.234\": esperado um número sem "
                         "ambiguidade (1.234 lê-se 1234 ou 1,234 e as outras linhas da coluna não "
                         "mostram a forma: escreva um dos dois)." };
    // 2,5 and 2.5 in the same column cancel out, leaving 1.234 as undecidable as before.
    QTest::newRow("1.234 in a column that shows both forms")
        << utf8(names + "\nA;a;UN;0;1.234;1;0;0;0\nB;b;UN;0;2,5;1;0;0;0\nC;c;UN;0;2.5;1;0;0;0\n")
        << QStringList { "Linha 2, coluna Quantidade, valor \"1.234\": esperado um número sem "
                         "ambiguidade (1.234 lê-se 1234 ou 1,234 e as outras linhas da coluna não "
                         "mostram a forma: escreva um dos dois)." };
    // The value has 20 digits before the decimal mark, past the 15 allowed.
    QTest::newRow("a number beyond the money range")
        << utf8(names + "\nA;a;UN;0;1;12345678901234567890;0;0;0\n")
        << QStringList { "Linha 2, coluna Unitario, valor \"12345678901234567890\": esperado um "
                         "número de até 15 dígitos antes da vírgula." };
    QTest::newRow("empty file")
        << QByteArray()
        << QStringList {
               "Linha 1: esperado uma linha de cabeçalho com os nomes das colunas (o arquivo "
               "está vazio)."
           };
    QTest::newRow("header without items")
        << utf8(names + "\r\n\r\n")
        << QStringList { "Linha 3: esperado ao menos um item depois do cabeçalho." };
    QTest::newRow("a quote never closed")
        << utf8(names + "\nA;\"a;UN;0;1;1;0;0;0\n")
        << QStringList {
               "Linha 2: esperado aspas que se fecham: o campo aberto com \" vai até o fim "
               "do arquivo."
           };
}

void tst_StockCsv::reportsProblems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const StockCsvReader::Outcome outcome = StockCsvReader::read(bytes);
    QCOMPARE(problemTexts(outcome.problems), expected);
    QVERIFY(outcome.items.isEmpty()); // nothing is handed back from a file with problems
}

void tst_StockCsv::handsTheItemsToASink()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, expected);
    QTemporaryDir dir;
    KeptItems sink;
    // With a sink, items are handed over as they are read instead of being returned in the
    // outcome.
    const StockCsvReader::Outcome outcome = StockCsvReader::readFile(fileWith(dir, bytes), sink);
    QCOMPARE(problemTexts(outcome.problems), QStringList());
    QVERIFY(outcome.items.isEmpty()); // handed over, not kept
    // An item with a number that reads two ways waits for its column: it comes last.
    QMap<qsizetype, QStringList> byIndex;
    // Keying by index checks that indexes 0 and 1, as many as the case expects, arrive exactly
    // once each, whatever the order.
    for (qsizetype i = 0; i < sink.indexes.size(); ++i)
        byIndex.insert(sink.indexes.at(i), sink.items.at(i));
    QCOMPARE(byIndex.keys(), QList<qsizetype>({ 0, 1 }).first(expected.size()));
    QCOMPARE(byIndex.values(), expected);
    // In the 1.234 cases, row 0 waits until row 1 shows the column's decimal form, so row 1 is
    // handed first.
    if (QByteArray(QTest::currentDataTag()).startsWith("1.234"))
        QCOMPARE(sink.indexes, QList<qsizetype>({ 1, 0 }));
    QCOMPARE(sink.expected, qsizetype(-1)); // too few rows to tell
}

void tst_StockCsv::handsNoItemOfAFileWithProblems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    KeptItems sink;
    const StockCsvReader::Outcome outcome = StockCsvReader::readFile(fileWith(dir, bytes), sink);
    QCOMPARE(problemTexts(outcome.problems), expected);
    // The first item of each file here is refused, or waits for its column's form: it never
    // comes, nor does one after a refused one.
    QCOMPARE(sink.indexes.contains(0), false);
    if (QByteArray(QTest::currentDataTag()).startsWith("errors on several rows"))
        QCOMPARE(sink.indexes, QList<qsizetype>());
}

void tst_StockCsv::tellsASinkHowManyItemsToExpect()
{
    // 5000 rows make a file large enough for the reader to estimate the item count from its size.
    QByteArray bytes = bom + names + "\r\n";
    for (int i = 0; i < 5000; ++i)
        bytes += "A" + QByteArray::number(i) + ";Açúcar;KG;0;" + QByteArray::number(i)
            + ";2,5;18;0;0\r\n";
    QTemporaryDir dir;
    KeptItems sink;
    QVERIFY(StockCsvReader::readFile(fileWith(dir, bytes), sink).ok());
    QCOMPARE(sink.indexes.size(), 5000);
    QCOMPARE(sink.indexes.back(), 4999);
    // Row 4999's Quantidade shows as 4.999,000.
    QCOMPARE(
        sink.items.back().first(5), QStringList({ "A4999", "Açúcar", "KG", "0", "4.999,000" }));
    // From the size and the first thousand rows: about right.
    QVERIFY2(
        sink.expected > 4500 && sink.expected < 5500, qPrintable(QString::number(sink.expected)));
}

void tst_StockCsv::writesSpreadsheetCsv()
{
    // The writer normalises numbers (1500,000 becomes 1.500,000, 0 becomes 0,00, 0,1 becomes
    // 0,10). It quotes the description that holds a separator, doubling its quotes, and puts an
    // apostrophe before the formula text inside quotes.
    const QList<StockItem> items = {
        itemOf({ "A1", "Açúcar; \"refinado\"", "KG", "0", "1500,000", "2,50", "3750,00", "18,00",
            "0,00", "0,00", "675,00" }),
        itemOf({ "=HIPERLINK(\"x\")", "Sal", "UN", "1", "1.234.567,125", "-1,00", "0", "12", "0",
            "0", "0,1" }),
    };
    // The output starts with the UTF-8 mark and the grid titles, and every row, the last included,
    // ends with CR LF.
    const QByteArray expected = bom + titles + "\r\n"
        + utf8("A1;\"Açúcar; "
               "\"\"refinado\"\"\";KG;0;1.500,000;2,50;3.750,00;18,00;0,00;0,00;675,00\r\n"
               "\"'=HIPERLINK(\"\"x\"\")\";Sal;UN;1;1.234.567,125;-1,00;0,00;12,00;0,00;0,00;0,"
               "10\r\n");
    QCOMPARE(StockCsvWriter::encode(items), expected);
}

void tst_StockCsv::roundTrip()
{
    // Items as the grid shows them: display forms, accents, separators, quotes, a negative
    // value, formula-like texts and empty texts.
    const QList<StockItem> items = {
        itemOf({ "A1", "Açúcar refinado nº 5", "KG", "0", "1.500,000", "2,50", "3.750,00", "18,00",
            "0,00", "0,00", "675,00" }),
        itemOf({ "B;2", "Café \"especial\"", "PÇ", "12", "0,125", "1.234.567,89", "154.320,99",
            "7,00", "1,50", "9,99", "10.802,47" }),
        itemOf({ "-3", "+Ajuste", "", "999", "0,000", "0,00", "0,00", "0,00", "0,00", "0,00",
            "-5,00" }),
        itemOf({ "", " espaços ", "UN", "0", "1,000", "0,01", "0,01", "100,00", "0,00", "0,00",
            "0,01" }),
    };
    // Encoding and then reading must give back equal StockItems, not just equal texts. This covers
    // empty texts, leading signs and spaces.
    const StockCsvReader::Outcome back = StockCsvReader::read(StockCsvWriter::encode(items));
    QCOMPARE(problemTexts(back.problems), QStringList());
    QCOMPARE(back.items, items);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    // The same round trip through a real file via write and readFile.
    QVERIFY(StockCsvWriter::write(items, path).ok());
    QCOMPARE(StockCsvReader::readFile(path).items, items);
}

void tst_StockCsv::streamedWriteIsTheEncodedFile()
{
    // Enough items for several pieces, with accents that take two UTF-8 bytes.
    QList<StockItem> items;
    for (int i = 0; i < 5000; ++i)
        items.append(itemOf({ QStringLiteral("C%1").arg(i), QStringLiteral("Açúcar nº %1").arg(i),
            "KG", "0", "1500,000", "2,50", "3750,00", "18,00", "0,00", "0,00", "675,00" }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    // fed counts the items passed to the sink. It must reach items.size(), so the sink never
    // returned false here.
    qsizetype fed = 0;
    const Result<void> written = StockCsvWriter::writeFrom(
        [&](const StockCsvWriter::ItemSink &sink) {
            for (const StockItem &item : items) {
                StockItemTexts texts;
                for (StockColumn c : StockColumns)
                    texts[static_cast<std::size_t>(c)] = item.view(c);
                ++fed;
                if (!sink(texts))
                    break;
            }
            return Result<void>();
        },
        path);
    QVERIFY2(written.ok(), qPrintable(written.message()));
    QCOMPARE(fed, items.size());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The streamed file must match encode byte for byte.
    QCOMPARE(file.readAll(), StockCsvWriter::encode(items));
}

void tst_StockCsv::streamedWriteLeavesNothingWhenTheItemsFail()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    const Result<void> written = StockCsvWriter::writeFrom(
        [](const StockCsvWriter::ItemSink &sink) {
            const StockItem item = itemOf({ "A" });
            StockItemTexts texts;
            for (StockColumn c : StockColumns)
                texts[static_cast<std::size_t>(c)] = item.view(c);
            for (int i = 0; i < 100000; ++i) // past the first pieces written
                sink(texts);
            // The producer fails after feeding 100000 items. The writer must return its message
            // unchanged and leave no file behind, neither at path nor a temporary one in the
            // folder.
            return Result<void>::fail(QStringLiteral("os itens mudaram"));
        },
        path);
    QVERIFY(!written.ok());
    QCOMPARE(written.message(), QStringLiteral("os itens mudaram"));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void tst_StockCsv::fileThatCannotBeOpened()
{
    QTemporaryDir dir;
    // A missing file gives exactly one problem, whose message begins with the open-failure text
    // and a CR.
    const StockCsvReader::Outcome outcome
        = StockCsvReader::readFile(dir.filePath(QStringLiteral("nada.csv")));
    QCOMPARE(outcome.problems.size(), 1);
    QVERIFY(StockCsvReader::problemsMessage(outcome.problems)
                .startsWith(QStringLiteral("Falha na abertura do arquivo!\r")));

    const QString big = dir.filePath(QStringLiteral("grande.csv"));
    QVERIFY(StockCsvWriter::write({ itemOf({ "A" }) }, big).ok());
    // With a limit of 10 bytes, the file just written is larger. The message shows the limit in
    // whole megabytes, here 0.
    QCOMPARE(problemTexts(StockCsvReader::readFile(big, 10).problems),
        QStringList { "O arquivo CSV passa de 0 MB e não foi importado." });

    const Result<void> refused
        = StockCsvWriter::write({}, dir.filePath(QStringLiteral("x/y/z.csv")));
    QVERIFY(!refused.ok());
    QVERIFY(refused.message().startsWith(QStringLiteral("Falha na gravação do arquivo!\r")));
}

void tst_StockCsv::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<SpecialFiles::Kind>("kind");
    QTest::newRow("folder") << SpecialFiles::Kind::Folder;
    QTest::newRow("FIFO without a writer (would block)") << SpecialFiles::Kind::Fifo;
    QTest::newRow("socket") << SpecialFiles::Kind::Socket;
    QTest::newRow("character device") << SpecialFiles::Kind::CharacterDevice;
}

void tst_StockCsv::refusesWhatIsNotARegularFile()
{
    QFETCH(SpecialFiles::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    // Kinds that cannot be made on this platform are skipped, not failed.
    if (!SpecialFiles::make(kind, path))
        QSKIP("this kind of file cannot be made here");

    const StockCsvReader::Outcome outcome = StockCsvReader::readFile(path);
    QCOMPARE(outcome.items.size(), 0);
    // The problem names the path and what it is. isStill then checks that the special file was
    // left as it was.
    QCOMPARE(problemTexts(outcome.problems),
        QStringList { QStringLiteral("Falha na abertura do arquivo!\r") + path + u' '
            + QString::fromUtf8(SpecialFiles::description(kind))
            + QStringLiteral(", não um arquivo comum.") });
    QVERIFY(SpecialFiles::isStill(kind, path));
}

void tst_StockCsv::refusesAFileLargerThanTheLimitFromItsSize()
{
    // A sparse file a byte beyond the default limit: refused at once, before its gigabyte
    // would be read into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("enorme.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Codigo;Descricao\r\n");
    // Resizing past the written bytes makes the file that long without writing the rest.
    QVERIFY(file.resize(StockCsvReader::DefaultMaxBytes + 1));
    file.close();

    const StockCsvReader::Outcome outcome = StockCsvReader::readFile(path);
    // The message shows the default limit as 1024 MB.
    QCOMPARE(problemTexts(outcome.problems),
        QStringList { "O arquivo CSV passa de 1024 MB e não foi importado." });

    // At the limit exactly the file is read (and judged by its contents).
    QVERIFY(file.resize(10));
    // Resized to 10 bytes with a limit of 10, the file is exactly at the limit, so any problem
    // comes from its cut-off contents, not from its size.
    const StockCsvReader::Outcome small = StockCsvReader::readFile(path, 10);
    QVERIFY(!problemTexts(small.problems)
                 .contains(QStringLiteral("O arquivo CSV passa de 0 MB e não foi importado.")));
}

QTEST_GUILESS_MAIN(tst_StockCsv)
#include "tst_stockcsv.moc"
