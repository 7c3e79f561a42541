/*
 * Drives the cat44 command line: `write` turns a JSON declaration into a stock file, `read` prints
 * a stock file as JSON, and `check`, `export` and `report` run too, in process through CommandRun
 * and as the built program (CAT44_BINARY) through QProcess. Expected files are compared byte for
 * byte, byte order mark and CRLF included. Many tests set the command beside Cat44WindowModel,
 * reopening the same file in the window's model, so that the two must give the same texts, values
 * and messages. Statuses are CommandLine's Success, Failure and UsageError; the real program exits
 * with 0, 1 and 2.
 */
#include "../support/CommandRun.h"
#include "CommandLine.h"

#include "../support/RecordingHostServices.h"
#include "../support/SpecialFiles.h"
#include "Cat44WindowModel.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "DeclarationJsonDocument.h"
#include "StockCsvWriter.h"
#include "StockFileParser.h"
#include "VisibleText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// The byte order mark every written stock file starts with; files built by hand here prepend it so
// the parser sees what the program writes.
const QByteArray Bom = "\xEF\xBB\xBF";

/// A run of the command line that keeps its status.
struct Run : CommandRun
{
    // Stays -1 until run is called, then holds the status of the last run.
    int status = -1;

    /// Writes a file of the temporary folder; call it inside QVERIFY, so that the test stops
    /// when the file cannot be written.
    [[nodiscard]] bool put(const QString &name, const QByteArray &bytes)
    {
        // CommandRun::put gives the written file's path, and an empty path when the file could not
        // be written.
        return !CommandRun::put(name, bytes).isEmpty();
    }

    // Shadows CommandRun::run so that write, which calls it, also leaves the status in the field.
    int run(const QStringList &arguments)
    {
        status = CommandRun::run(arguments);
        return status;
    }

    /// write DECL.json -o Cat44.txt with the given JSON.
    int write(const QByteArray &json, const QStringList &extra = {})
    {
        // A declaration that could not be written returns -1, which no CommandLine status equals,
        // so the caller's QCOMPARE fails instead of running write on a stale file.
        if (!put("decl.json", json))
            return -1; // the status no command gives
        // The names decl.json and Cat44.txt are fixed, so a second write with the same Run
        // replaces both; any extra options come after -o.
        return run(QStringList { "write", path("decl.json"), "-o", path("Cat44.txt") } + extra);
    }
};

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // write formats each text as the window shows it: the name and description lose their accents
    // (São João becomes Sao Joao, Açúcar becomes Acucar), CNPJ and Inscricao lose their
    // punctuation, money gets two decimals and quantities three, and a negative ICMSRecolher stays
    // negative (-1234,50). Only the end message goes to the error stream.
    void writeFormatsEveryTextAsTheWindowDoes()
    {
        Run r;
        QCOMPARE(r.write(R"({
            "CNPJ": "12.345.678/0001-95", "Inscricao": "110.042.490.114",
            "Nome": "Mercearia São João", "Finalidade": "1", "Data": "31/12/2025",
            "Itens": [
                {"Codigo": "A1", "Descricao": "Açúcar", "Unidade": "KG", "Tipo": "0",
                 "Quantidade": "1500", "Unitario": "2,5", "Total": "3750", "PerICMS": "18",
                 "PerIVA": "0", "PrecoFinal": "0", "Imposto": "675"}
            ],
            "SaldoCredor": "0", "ICMSDevido": "675", "ICMSRecolher": "-1234,5", "QtdParcelas": "2"
        })"),
            int(CommandLine::Success));
        QCOMPARE(r.err, QString("Fim de processamento!\n"));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.file("Cat44.txt"),
            Bom
                + "1|12345678000195|110042490114|Mercearia Sao Joao|1|1|31/12/2025\r\n"
                  "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG\r\n"
                  "3|0,00|675,00|-1234,50|2\r\n");
    }

    // An absent key keeps the window's initial text: Finalidade 1, date 00/00/0000, zero money. An
    // absent Itens leaves the window's single default row, so the header count is 1, while an
    // empty list gives no item record and a count of 0.
    void absentKeysKeepTheWindowsInitialTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no Itens: one default row")
            << QByteArray(R"({"Nome": "X"})")
            << QByteArray("1|0|0|X|1|1|00/00/0000\r\n"
                          "2||0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "3|0,00|0,00|0,00|0\r\n");
        QTest::newRow("empty Itens: no row") << QByteArray(
            R"({"Itens": []})") << QByteArray("1|0|0||1|0|00/00/0000\r\n3|0,00|0,00|0,00|0\r\n");
        // Each item becomes a record with its absent cells at their defaults, and the header count
        // (2) follows the number of items.
        QTest::newRow("item keys absent: cell defaults")
            << QByteArray(R"({"Itens": [{"Codigo": "A"}, {"Quantidade": "2"}]})")
            << QByteArray("1|0|0||1|2|00/00/0000\r\n"
                          "2|A|0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "2||2,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "3|0,00|0,00|0,00|0\r\n");
        // A money field holding only a space is written as 0,00, as if it were absent.
        QTest::newRow("blank money field: its default")
            << QByteArray(R"({"SaldoCredor": " ", "Itens": []})")
            << QByteArray("1|0|0||1|0|00/00/0000\r\n3|0,00|0,00|0,00|0\r\n");
    }

    // The expected rows are given without the byte order mark, which is added here.
    void absentKeysKeepTheWindowsInitialTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, file);
        Run r;
        QCOMPARE(r.write(json), int(CommandLine::Success));
        QCOMPARE(r.file("Cat44.txt"), Bom + file);
    }

    // Without --revalue, write only fills what the declaration leaves out. Item one has no
    // Imposto, so it gets 18% of 25,00 = 4,50, while item two keeps its given 99. Due is 4,50 + 99
    // = 103,50 and payable is 103,50 - 1 = 102,50. With --revalue the given tax is recomputed too:
    // 1,234 x 1,23 = 1,51782 (shown 1,52), and 18% of it is 0,27, so due becomes 4,77 and payable
    // 3,77.
    void revalueComputesRowsThenTotals()
    {
        const QByteArray json = R"({"SaldoCredor": "1", "Itens": [
            {"Quantidade": "10", "Unitario": "2,5", "PerICMS": "18"},
            {"Quantidade": "1,234", "Unitario": "1,23", "PerICMS": "18", "Imposto": "99"}]})";
        Run plain; // the tax given to the second item stands
        QCOMPARE(plain.write(json), int(CommandLine::Success));
        QCOMPARE(plain.file("Cat44.txt"),
            Bom
                + "1|0|0||1|2|00/00/0000\r\n"
                  "2||10,000|2,50|25,00|18,00|0,00|0,00|4,50|0||\r\n"
                  "2||1,234|1,23|1,52|18,00|0,00|0,00|99,00|0||\r\n"
                  "3|1,00|103,50|102,50|0\r\n");

        Run revalued;
        QCOMPARE(revalued.write(json, { "--revalue" }), int(CommandLine::Success));
        QCOMPARE(revalued.file("Cat44.txt"),
            Bom
                + "1|0|0||1|2|00/00/0000\r\n"
                  "2||10,000|2,50|25,00|18,00|0,00|0,00|4,50|0||\r\n"
                  "2||1,234|1,23|1,52|18,00|0,00|0,00|0,27|0||\r\n"
                  "3|1,00|4,77|3,77|0\r\n");
    }

    // The rows show which values write computes and which ones it keeps as given.
    void writeValuesWhatTheDeclarationLeavesOut_data()
    {
        // One item (with Quantidade 10 and PerICMS 18 unless the item says otherwise) and the
        // totals; the lines expected are the item record and the totals record.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("totals");
        QTest::addColumn<QByteArray>("itemLine");
        QTest::addColumn<QByteArray>("totalsLine");
        // No Total: 10 x 2,5 gives 25,00, and the given Imposto of 1 stands.
        QTest::newRow("no Total: Quantidade x Unitario")
            << QByteArray(R"("Unitario": "2,5", "Imposto": "1")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            << QByteArray("10,000|2,50|25,00|18,00|0,00|0,00|1,00") << QByteArray("0,00|1,00|1,00");
        QTest::newRow("no Imposto: the tax of the computed four-decimal Total")
            << QByteArray(R"("Quantidade": "0,125", "Unitario": "9,99")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            // 0,125 x 9,99 = 1,2488 (shown 1,25): 18% of it is 0,2248, not 0,2250
            << QByteArray("0,125|9,99|1,25|18,00|0,00|0,00|0,22") << QByteArray("0,00|1,00|1,00");
        // A given Total of 30 stands even though 10 x 2,5 is 25, and its 18% (5,40) becomes the
        // tax.
        QTest::newRow("given Total stands and is the base of the tax")
            << QByteArray(R"("Unitario": "2,5", "Total": "30")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            << QByteArray("10,000|2,50|30,00|18,00|0,00|0,00|5,40") << QByteArray("0,00|1,00|1,00");
        // Total 1,2488 is kept in four decimals: it is shown as 1,25, yet 18% of it gives 0,22,
        // not the 0,23 of 1,25.
        QTest::newRow("given Total read in four decimals")
            << QByteArray(R"("Total": "1,2488")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            << QByteArray("10,000|0,00|1,25|18,00|0,00|0,00|0,22") << QByteArray("0,00|1,00|1,00");
        QTest::newRow("given Total and Imposto stand")
            << QByteArray(R"("Unitario": "2,5", "Total": "7", "Imposto": "3")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            << QByteArray("10,000|2,50|7,00|18,00|0,00|0,00|3,00") << QByteArray("0,00|1,00|1,00");
        // A Total holding only a space counts as absent, so 25,00 is computed.
        QTest::newRow("blank Total is left out")
            << QByteArray(R"("Unitario": "2,5", "Total": " ", "Imposto": "1")")
            << QByteArray(R"("ICMSDevido": "1", "ICMSRecolher": "1")")
            << QByteArray("10,000|2,50|25,00|18,00|0,00|0,00|1,00") << QByteArray("0,00|1,00|1,00");
        // The due total is the only tax, 4,50, and payable is 4,50 - 1 = 3,50.
        QTest::newRow("no ICMSDevido: the sum of the taxes; no ICMSRecolher: due less credit")
            << QByteArray(R"("Unitario": "2,5")") << QByteArray(R"("SaldoCredor": "1")")
            << QByteArray("10,000|2,50|25,00|18,00|0,00|0,00|4,50") << QByteArray("1,00|4,50|3,50");
        // Payable follows the given due total: 100 - 150 = -50,00; the item's 4,50 plays no part.
        QTest::newRow("given ICMSDevido stands, ICMSRecolher follows it")
            << QByteArray(R"("Unitario": "2,5")")
            << QByteArray(R"("SaldoCredor": "150", "ICMSDevido": "100")")
            << QByteArray("10,000|2,50|25,00|18,00|0,00|0,00|4,50")
            << QByteArray("150,00|100,00|-50,00");
        // A given payable of 7 stands even though the summed due total is 4,50 and there is no
        // credit.
        QTest::newRow("given ICMSRecolher stands, ICMSDevido is summed")
            << QByteArray(R"("Unitario": "2,5")") << QByteArray(R"("ICMSRecolher": "7")")
            << QByteArray("10,000|2,50|25,00|18,00|0,00|0,00|4,50") << QByteArray("0,00|4,50|7,00");
    }

    // Builds the declaration from the row's parts: the totals keys, then one item made of the
    // default cells plus the row's cells. The default Quantidade is dropped when the row gives its
    // own, so the item does not name the key twice. The header count is therefore always 1.
    void writeValuesWhatTheDeclarationLeavesOut()
    {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, totals);
        QFETCH(QByteArray, itemLine);
        QFETCH(QByteArray, totalsLine);
        QByteArray cells = R"("Quantidade": "10", "PerICMS": "18")";
        if (item.contains("Quantidade"))
            cells = R"("PerICMS": "18")";
        Run r;
        QCOMPARE(r.write("{" + totals + R"(, "Itens": [{)" + cells + ", " + item + "}]}"),
            int(CommandLine::Success));
        QCOMPARE(r.err, QString("Fim de processamento!\n"));
        QCOMPARE(r.file("Cat44.txt"),
            Bom + "1|0|0||1|1|00/00/0000\r\n2||" + itemLine + "|0||\r\n3|" + totalsLine + "|0\r\n");
    }

    // CAT44_SAMPLE_DECLARATION is a path the build provides. Splitting on '\n' leaves the '\r' at
    // the end of each line and an empty element after the last line, hence seven parts for six
    // records.
    void sampleDeclarationWritesItsTotals()
    {
        Run r;
        QCOMPARE(r.run({ "write", CAT44_SAMPLE_DECLARATION, "-o", r.path("Cat44.txt") }),
            int(CommandLine::Success));
        const QList<QByteArray> lines = r.file("Cat44.txt").split('\n');
        QCOMPARE(lines.size(), 7); // header, four items, totals, the end of the last line
        QCOMPARE(lines.at(1),
            QByteArray("2|A1|120,000|21,90|2628,00|7,00|0,00|0,00|183,96|0|"
                       "Acucar cristal 5 kg|PCT\r"));
        QCOMPARE(lines.at(5), QByteArray("3|150,00|1482,84|1332,84|0\r"));
    }

    // Each row holds a declaration that write refuses and the message it gives. A message ending
    // in a newline must match whole; the malformed row gives only the prefix, after which the JSON
    // parser's detail follows.
    void refusedDeclarationWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown key") << QByteArray(R"({"Nome": "X", "Endereco": "Rua"})")
                                     << "Chave desconhecida: \"Endereco\"\n";
        QTest::newRow("control name with txt")
            << QByteArray(R"({"txtNome": "X"})") << "Chave desconhecida: \"txtNome\"\n";
        QTest::newRow("unknown item key") << QByteArray(R"({"Itens": [{}, {"Preco": "1"}]})")
                                          << "Chave desconhecida no item 2: \"Preco\"\n";
        QTest::newRow("number instead of text")
            << QByteArray(R"({"Itens": [{"Quantidade": 2.5}]})")
            << "O valor de \"Quantidade\" no item 1 deve ser um texto.\n";
        QTest::newRow("field not a text")
            << QByteArray(R"({"Nome": null})") << "O valor de \"Nome\" deve ser um texto.\n";
        QTest::newRow("Itens not a list") << QByteArray(R"({"Itens": {}})")
                                          << "O valor de \"Itens\" deve ser uma lista de itens.\n";
        QTest::newRow("item not an object")
            << QByteArray(R"({"Itens": ["A"]})") << "O item 1 deve ser um objeto.\n";
        QTest::newRow("not an object")
            << QByteArray("[1, 2]") << "JSON inválido: a declaração deve ser um objeto.\n";
        QTest::newRow("malformed") << QByteArray(R"({"Nome": "X",})") << "JSON inválido: ";
        // 1000000000000 x 10000000 exceeds the limit of Vlr.Total, and the message shows both
        // factors with group points and the item's line.
        QTest::newRow("product out of range")
            << QByteArray(R"({"Itens": [{"Quantidade": "1000000000000", "Unitario": "10000000"}]})")
            << "Valor fora do limite: Vlr.Total da linha 1 (1.000.000.000.000,000 x "
               "10.000.000,00)\n";
        QTest::newRow("given Total out of range")
            << QByteArray(R"({"Itens": [{"Total": "1000000000000000"}]})")
            << "Valor não aceito no item 1, coluna \"Total\": \"1000000000000000\" (fora do "
               "limite).\n";
    }

    // For a prefix, the error stream must hold more than the prefix plus a newline, so the
    // parser's detail is really printed. In every case no Cat44.txt may be left behind.
    void refusedDeclarationWritesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Run r;
        QCOMPARE(r.write(json), int(CommandLine::Failure));
        if (error.endsWith(u'\n'))
            QCOMPARE(r.err, error);
        else
            QVERIFY2(r.err.startsWith(error) && r.err.size() > error.size() + 1, qPrintable(r.err));
        QVERIFY(!QFile::exists(r.path("Cat44.txt")));
    }

    // Values the window's fields would not take are refused with the item, the column, the value
    // and the reason.
    void writeRefusesWhatTheWindowWouldNotTake_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("Unitario in exponent form")
            << QByteArray(R"({"Itens": [{"Unitario": "1e30"}]})")
            << "Valor não aceito no item 1, coluna \"Unitario\": \"1e30\" (o caractere \"e\" "
               "não é aceito).\n";
        QTest::newRow("Tipo in letters")
            << QByteArray(R"({"Itens": [{}, {"Tipo": "abc"}]})")
            << "Valor não aceito no item 2, coluna \"Tipo\": \"abc\" (o caractere \"a\" não é "
               "aceito).\n";
        QTest::newRow("Tipo beyond its length")
            << QByteArray(R"({"Itens": [{"Tipo": "1234"}]})")
            << "Valor não aceito no item 1, coluna \"Tipo\": \"1234\" (mais de 3 caracteres).\n";
        QTest::newRow("Unidade beyond its length")
            << QByteArray(R"({"Itens": [{"Unidade": "ABCDEF"}]})")
            << "Valor não aceito no item 1, coluna \"Unidade\": \"ABCDEF\" (mais de 3 "
               "caracteres).\n";
        QTest::newRow("Quantidade not a number")
            << QByteArray(R"({"Itens": [{"Quantidade": "1,2,3"}]})")
            << "Valor não aceito no item 1, coluna \"Quantidade\": \"1,2,3\" (não é um "
               "número).\n";
        QTest::newRow("Unitario beyond money")
            << QByteArray(R"({"Itens": [{"Unitario": "99999999999999999999"}]})")
            << "Valor não aceito no item 1, coluna \"Unitario\": \"99999999999999999999\" (fora "
               "do limite).\n";
        QTest::newRow("Imposto with a control character")
            << QByteArray(R"({"Itens": [{"Imposto": "1\t2"}]})")
            << "Valor não aceito no item 1, coluna \"Imposto\": \"1<U+0009>2\" (o caractere "
               "<U+0009> não é aceito).\n";
        QTest::newRow("a no-break space before a number")
            << QByteArray(R"({"Itens": [{"Unitario": "\u00a021,90"}]})")
            << "Valor não aceito no item 1, coluna \"Unitario\": \"<U+00A0>21,90\" (o caractere "
               "<U+00A0> não é aceito).\n";
        QTest::newRow("a control character in a code")
            << QByteArray(R"({"Itens": [{"Codigo": "A\u00011"}]})")
            << "Valor não aceito no item 1, coluna \"Codigo\": \"A<U+0001>1\" (o caractere "
               "<U+0001> não é aceito).\n";
        QTest::newRow("CNPJ of twenty digits")
            << QByteArray(R"({"CNPJ": "12345678901234567890"})")
            << "Valor não aceito em \"CNPJ\": \"12345678901234567890\" (mais de 14 caracteres).\n";
        QTest::newRow("CNPJ with a letter")
            << QByteArray(R"({"CNPJ": "12.345.678/0001-9X"})")
            << "Valor não aceito em \"CNPJ\": \"12.345.678/0001-9X\" (o caractere \"X\" não é "
               "aceito).\n";
        QTest::newRow("QtdParcelas with a trailing minus")
            << QByteArray(R"({"QtdParcelas": "2-"})")
            << "Valor não aceito em \"QtdParcelas\": \"2-\" (não é um número inteiro).\n";
        QTest::newRow("Data beyond its length")
            << QByteArray(R"({"Data": "31/12/20255"})")
            << "Valor não aceito em \"Data\": \"31/12/20255\" (mais de 10 caracteres).\n";
        QTest::newRow("Data with hyphens")
            << QByteArray(R"({"Data": "31-12-2025"})")
            << "Valor não aceito em \"Data\": \"31-12-2025\" (o caractere \"-\" não é aceito).\n";
        QTest::newRow("Finalidade of two characters")
            << QByteArray(R"({"Finalidade": "12"})")
            << "Valor não aceito em \"Finalidade\": \"12\" (mais de 1 caractere).\n";
        QTest::newRow("SaldoCredor beyond money")
            << QByteArray(R"({"SaldoCredor": "1000000000000000"})")
            << "Valor não aceito em \"SaldoCredor\": \"1000000000000000\" (fora do limite).\n";
        // A 100-character value is quoted by its first 40 characters and an ellipsis.
        QTest::newRow("a long value is quoted in part")
            << QByteArray(R"({"Itens": [{"Unidade": ")" + QByteArray(100, 'U') + R"("}]})")
            << "Valor não aceito no item 1, coluna \"Unidade\": \"" + QString(40, u'U')
                + "…\" (mais de 3 caracteres).\n";
    }

    // Each refusal must be the same with and without --revalue. A fresh Run per pass keeps the
    // first pass's folder from hiding a file the second one writes.
    void writeRefusesWhatTheWindowWouldNotTake()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        for (const QStringList &extra : { QStringList(), QStringList { "--revalue" } }) {
            Run r;
            QCOMPARE(r.write(json, extra), int(CommandLine::Failure));
            QCOMPARE(r.err, error);
            QVERIFY(!QFile::exists(r.path("Cat44.txt")));
        }
    }

    // Forms the window accepts, with the record each one lands in.
    void writeTakesWhatTheWindowShows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("record"); // the line of the file it shows in
        // Group points drop out. With no items the due total is 0,00, so payable is 0 - (-1234,50)
        // = 1234,50.
        QTest::newRow("money with group points")
            << QByteArray(R"({"SaldoCredor": "-1.234,50", "Itens": []})")
            << QByteArray("3|-1234,50|0,00|1234,50|0\r\n");
        QTest::newRow("quantity with group points and three decimals")
            << QByteArray(R"({"Itens": [{"Quantidade": "1.234,567", "Tipo": "2"}]})")
            << QByteArray("2||1234,567|0,00|0,00|0,00|0,00|0,00|0,00|2||\r\n");
        // A blank Inscricao is written as 0, like an absent one.
        QTest::newRow("CNPJ of digits, blank Inscricao")
            << QByteArray(R"({"CNPJ": "12345678000195", "Inscricao": "  ", "Itens": []})")
            << QByteArray("1|12345678000195|0||1|0|00/00/0000\r\n");
        // The trailing space of "KG " is kept, and the blank Unitario is written as 0,00.
        QTest::newRow("Unidade of three, a blank cell valued as 0 as the window does")
            << QByteArray(R"({"Itens": [{"Unidade": "KG ", "Unitario": " "}]})")
            << QByteArray("2||0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||KG \r\n");
    }

    // Only the record named by the row is sought in the written file.
    void writeTakesWhatTheWindowShows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, record);
        Run r;
        QCOMPARE(r.write(json), int(CommandLine::Success));
        const QByteArray file = r.file("Cat44.txt");
        QVERIFY2(file.contains(record), file.constData());
    }

    // An -o path in a folder that does not exist fails on creating the file, and an absent
    // declaration fails on reading it, naming its path.
    void writeFailureGivesNonZeroStatus()
    {
        Run r;
        QVERIFY(r.put("decl.json", "{}"));
        QCOMPARE(r.run({ "write", r.path("decl.json"), "-o", r.path("none/Cat44.txt") }),
            int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith("Falha na criação do arquivo!\n"), qPrintable(r.err));

        QCOMPARE(r.run({ "write", r.path("absent.json"), "-o", r.path("Cat44.txt") }),
            int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith("Falha na leitura de " + r.path("absent.json") + ": "),
            qPrintable(r.err));
    }

    // read prints each value as the window shows it once the file is reopened: 1500 becomes
    // 1.500,000 and 1234,5 becomes 1.234,50. The Total of 5 stays 5,00 although 1500 x 1234,5 is
    // far more, because read does not revalue. The item object has 11 keys and the declaration 10,
    // and only the reopen message goes to the error stream.
    void readPrintsTheDeclarationAsTheWindowShowsIt()
    {
        Run r;
        QVERIFY(r.put("Cat44.txt",
            Bom
                + "1|123|456|Nome|2|1|01/02/2025\r\n"
                  "2|A|1500|1234,5|5|18|0|0|99|1|Desc|UN\r\n"
                  "3|1|2|3|4\r\n"));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        QCOMPARE(r.err, QString("Arquivo reaberto!\n"));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("CNPJ").toString(), QString("123"));
        QCOMPARE(json.value("Finalidade").toString(), QString("2"));
        QCOMPARE(json.value("SaldoCredor").toString(), QString("1,00"));
        QCOMPARE(json.value("QtdParcelas").toString(), QString("4"));
        const QJsonArray items = json.value("Itens").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items.at(0).toObject();
        QCOMPARE(item.size(), 11);
        QCOMPARE(item.value("Quantidade").toString(), QString("1.500,000"));
        QCOMPARE(item.value("Unitario").toString(), QString("1.234,50"));
        QCOMPARE(item.value("Total").toString(), QString("5,00")); // not revalued
        QCOMPARE(item.value("Unidade").toString(), QString("UN"));
        QCOMPARE(json.keys().size(), 10);
    }

    // A header count of 0 and no item record still print one item, the window's default row.
    void readOfAFileWithoutItemsStillListsItens()
    {
        Run r;
        QVERIFY(r.put("Cat44.txt", Bom + "1|1|2|N|1|0|00/00/0000\r\n3|0|0|0|0\r\n"));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QVERIFY(json.contains("Itens"));
        QCOMPARE(json.value("Itens").toArray().size(), 1); // the window's one default row
    }

    // A null QByteArray means no file is made at all, while a non-null one is written even when it
    // is not a stock file.
    void readFailuresGiveNonZeroStatus_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QString>("error");
        QTest::newRow("absent") << QByteArray() << "Falha na abertura do arquivo!\n";
        QTest::newRow("not a stock file") << QByteArray("hello") << "Não é um arquivo CAT44\n";
    }

    void readFailuresGiveNonZeroStatus()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        Run r;
        // isNull tells the absent row from the others; "hello" is not null, so it is written.
        if (!bytes.isNull())
            QVERIFY(r.put("Cat44.txt", bytes));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // After a write with --revalue, read gives back 3 x 1.000,5 = 3.001,50 and its 12%, 360,18,
    // which as the only item's tax is also the due total.
    void writeThenReadRoundTrip()
    {
        Run r;
        QCOMPARE(r.write(R"({"Nome": "Loja", "Data": "01/01/2026", "Itens": [
            {"Codigo": "X", "Quantidade": "3", "Unitario": "1.000,5", "PerICMS": "12"}]})",
                     { "--revalue" }),
            int(CommandLine::Success));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("Nome").toString(), QString("Loja"));
        QCOMPARE(json.value("ICMSDevido").toString(), QString("360,18"));
        const QJsonObject item = json.value("Itens").toArray().at(0).toObject();
        QCOMPARE(item.value("Total").toString(), QString("3.001,50"));
        QCOMPARE(item.value("Imposto").toString(), QString("360,18"));
    }

    // Each row is a command line that cannot be understood, with the first line it must print on
    // the error stream; the second line must start the usage.
    void unclearCommandLinePrintsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem"); // the first line of the error stream
        QTest::newRow("nothing") << QStringList {} << "cat44: falta o comando";
        QTest::newRow("unknown command")
            << QStringList { "print" } << "cat44: comando desconhecido: print";
        QTest::newRow("unknown program option")
            << QStringList { "--fast", "read", "f" } << "cat44: opção desconhecida: --fast";
        QTest::newRow("write alone") << QStringList { "write" } << "cat44 write: falta DECL.json";
        QTest::newRow("write without -o")
            << QStringList { "write", "d.json" } << "cat44 write: falta a opção -o ARQUIVO";
        QTest::newRow("-o without file")
            << QStringList { "write", "d.json", "-o" } << "cat44 write: falta o valor de -o";
        QTest::newRow("-o empty") << QStringList { "write", "d.json", "-o", "" }
                                  << "cat44 write: o valor de -o está vazio";
        QTest::newRow("two -o") << QStringList { "write", "d.json", "-o", "a", "-o", "b" }
                                << "cat44 write: a opção -o foi dada mais de uma vez";
        QTest::newRow("write without json")
            << QStringList { "write", "-o", "f.txt" } << "cat44 write: falta DECL.json";
        QTest::newRow("unknown option") << QStringList { "write", "d.json", "-o", "f", "--fast" }
                                        << "cat44 write: opção desconhecida: --fast";
        QTest::newRow("unknown short option")
            << QStringList { "read", "-x", "f" } << "cat44 read: opção desconhecida: -x";
        QTest::newRow("two json files") << QStringList { "write", "a.json", "b.json", "-o", "f" }
                                        << "cat44 write: argumento a mais: b.json";
        QTest::newRow("read alone") << QStringList { "read" } << "cat44 read: falta ARQUIVO";
        QTest::newRow("read empty name")
            << QStringList { "read", "" } << "cat44 read: ARQUIVO vazio";
        QTest::newRow("read two files")
            << QStringList { "read", "a", "b" } << "cat44 read: argumento a mais: b";
    }

    void unclearCommandLinePrintsUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        Run r;
        QCOMPARE(r.run(arguments), int(CommandLine::UsageError));
        QCOMPARE(r.err.section(u'\n', 0, 0), problem);
        QVERIFY2(r.err.section(u'\n', 1, 1).startsWith("Uso:"), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // opensWindow is true only for the empty argument list, so none of the other malformed
        // lines could open the window.
        QCOMPARE(CommandLine::opensWindow(arguments), arguments.isEmpty());
    }

    // Help and version go to the standard output with Success. An -h before the command gives the
    // general usage, while an -h after `read x` gives read's usage even though a file was named.
    void helpAndVersionGoToTheOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList { "--help" } << "Uso:";
        QTest::newRow("-h") << QStringList { "-h" } << "Uso:";
        QTest::newRow("help before a command") << QStringList { "-h", "write" } << "Uso:";
        QTest::newRow("--version") << QStringList { "--version" } << "cat44 " CAT44_VERSION;
        QTest::newRow("write --help") << QStringList { "write",
            "--help" } << "Uso: cat44 write DECL.json -o ARQUIVO [--revalue] [--itens ITENS.csv]";
        QTest::newRow("read -h with a file")
            << QStringList { "read", "x", "-h" } << "Uso: cat44 read ARQUIVO";
    }

    void helpAndVersionGoToTheOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        Run r;
        QCOMPARE(r.run(arguments), int(CommandLine::Success));
        QCOMPARE(r.out.section(u'\n', 0, 0), firstLine);
        QCOMPARE(r.err, QString());
    }

    // The general help lists every command line and option, and write's help lists its argument
    // and options.
    void helpListsEveryCommandAndOption()
    {
        Run r;
        QCOMPARE(r.run({ "--help" }), int(CommandLine::Success));
        for (const char *shown : { "cat44 write DECL.json -o ARQUIVO [--revalue]",
                 "cat44 read ARQUIVO", "-h, --help", "--version" })
            QVERIFY2(r.out.contains(shown), shown);
        QCOMPARE(r.run({ "write", "--help" }), int(CommandLine::Success));
        for (const char *shown : { "DECL.json", "-o, --output ARQUIVO", "--revalue", "-h, --help" })
            QVERIFY2(r.out.contains(shown), shown);
    }

    // The built program runs without any display: the variables that would name one are removed
    // from its environment.
    void realProgramRunsWithoutADisplay()
    {
        Run r;
        QVERIFY(r.put(
            "decl.json", R"({"Itens": [{"Quantidade": "2", "Unitario": "3", "PerICMS": "10"}]})"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);

        // write with --revalue computes 2 x 3 = 6 and its 10%, so read below must give 0,60 as the
        // due total.
        p.start(
            CAT44_BINARY, { "write", r.path("decl.json"), "-o", r.path("Cat44.txt"), "--revalue" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString("Fim de processamento!\n"));

        p.start(CAT44_BINARY, { "read", r.path("Cat44.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(json.value("ICMSDevido").toString(), QString("0,60"));

        p.start(CAT44_BINARY, { "read", r.path("absent.txt") });
        QVERIFY(p.waitForFinished(30000));
        // A failed read exits with 1 and a command line lacking its declaration exits with 2, so
        // the real process maps the statuses to these codes.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().startsWith("Falha na abertura do arquivo!\n"));

        p.start(CAT44_BINARY, { "write" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
    }

    // The summary starts Qt's graphics without a display; whatever Qt would say about that
    // (no XDG_RUNTIME_DIR here) is not the command's to print.
    void realProgramReportPrintsOnlyItsOwnMessages()
    {
        // A successful report must print nothing at all on the error stream, even with
        // XDG_RUNTIME_DIR removed, and must leave the PDF file.
        Run r;
        QVERIFY(r.put("decl.json", R"({"Nome": "Mercearia", "Itens": []})"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
            { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR" })
            env.remove(name);
        p.setProcessEnvironment(env);

        p.start(CAT44_BINARY, { "report", r.path("decl.json"), "-o", r.path("resumo.pdf") });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QVERIFY(QFile::exists(r.path("resumo.pdf")));

        // A failed report prints only its own message; any text naming XDG_RUNTIME_DIR would have
        // come from Qt.
        p.start(CAT44_BINARY, { "report", r.path("absent.json"), "-o", r.path("outro.pdf") });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.startsWith("Falha na abertura do arquivo!\n"), qPrintable(err));
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR"), qPrintable(err));
    }

    // The file holds three items whose description is Açúcar in UTF-8. The exported CSV must equal
    // StockCsvWriter::encode of the same file parsed by StockFileParser, so the command and the
    // writer cannot drift apart. Its records use semicolons and show values with group points.
    void exportWritesTheFilesItemsAsCsv()
    {
        Run r;
        QByteArray file = Bom + "1|1|2|N|1|3|00/00/0000\r\n";
        for (int i = 1; i <= 3; ++i)
            file += "2|C" + QByteArray::number(i)
                + "|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|"
                + "A\xC3\xA7\xC3\xBA"
                  "car|KG\r\n";
        file += "3|0,00|2025,00|2025,00|0\r\n";
        QVERIFY(r.put("Cat44.txt", file));
        QCOMPARE(r.run({ "export", r.path("Cat44.txt"), "-o", r.path("itens.csv") }),
            int(CommandLine::Success));
        QCOMPARE(r.err, QString());
        const Result<StockFileContents> read = StockFileParser::parseFile(r.path("Cat44.txt"));
        QVERIFY(read.ok());
        QCOMPARE(r.file("itens.csv"), StockCsvWriter::encode(read->items));
        QVERIFY(r.file("itens.csv").contains("\r\nC3;Açúcar;KG;0;1.500,000;2,50;3.750,00;"));

        // A file that is no stock file writes nothing.
        QVERIFY(r.put("planilha.txt", "Codigo;Descricao\r\n"));
        QCOMPARE(r.run({ "export", r.path("planilha.txt"), "-o", r.path("outro.csv") }),
            int(CommandLine::Failure));
        QVERIFY(r.err.startsWith("Não é um arquivo CAT44"));
        QVERIFY(!QFile::exists(r.path("outro.csv")));
    }

    // Writes to /dev/full fail, so the JSON cannot reach the standard output: the program must
    // report that after the reopen message and exit with 1.
    void realProgramFailsWhenItsOutputCannotBeWritten()
    {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        Run r;
        QVERIFY(r.put("Cat44.txt", Bom + "1|1|2|N|1|0|00/00/0000\r\n3|0|0|0|0\r\n"));
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(CAT44_BINARY, { "read", r.path("Cat44.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
            QString("Arquivo reaberto!\nFalha na escrita da saída padrão.\n"));
    }

    // --version prints "cat44" and the build's version with a newline; -h prints the usage and
    // exits with 0.
    void realProgramAnswersHelpAndVersion()
    {
        QProcess p;
        p.start(CAT44_BINARY, { "--version" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(
            QString::fromUtf8(p.readAllStandardOutput()), QString("cat44 " CAT44_VERSION "\n"));
        p.start(CAT44_BINARY, { "-h" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("Uso:"));
    }

    // Each row is a stock file and the status read must give. Texts the window refuses still print
    // their JSON, with Failure. The Windows-1252 row has no byte order mark, and the last row
    // builds 3000 items for a long output.
    void readStreamsWhatQJsonDocumentPrinted_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        const int success = CommandLine::Success;
        QTest::newRow("one item") << Bom
                + "1|123|456|Nome|2|1|01/02/2025\r\n"
                  "2|A|1500|1234,5|5|18|0|0|99|1|Desc|UN\r\n"
                  "3|1|2|3|4\r\n" << success;
        QTest::newRow("no item: the default row") << Bom + "1|1|2|N|1|0|00/00/0000\r\n3|0|0|0|0\r\n"
                                                  << success;
        QTest::newRow("odd texts") << Bom
                + "1|1|2|Jos\xC3\xA9 \"Z\" \\ / \x01\x1F \xE2\x82\xAC "
                  "\xF0\x9F\x98\x80|1|2|31/12/2025\r\n"
                  "2|\t<a>|1.234,5|x|||||-1|abc|D\xC3\xA7\xC3\xA3o|\xC2\xBA\r\n"
                  "2|B\r\n"
                  "3|1.000,00|-5|abc|07\r\n"
                                   << int(CommandLine::Failure); // values the window refuses
        QTest::newRow("Windows-1252")
            << QByteArray("1|1|2|Jos\xE9|1|1|01/01/2025\r\n2|\xE7|1\r\n3|\r\n") << success;
        QByteArray many = Bom + "1|1|2|N|1|3000|01/01/2025\r\n";
        for (int i = 0; i < 3000; ++i)
            many += "2|C" + QByteArray::number(i) + "|" + QByteArray::number(i) + "|1,5|"
                + QByteArray::number(i) + ",5|18|0|0|1|0|D|UN\r\n";
        QTest::newRow("3000 items") << many + "3|0|1|1|0\r\n" << success;
    }

    // However read writes its JSON, the bytes must equal what QJsonDocument prints, indented, for
    // the window's declaration once the window's model reopens the same file. Its messages must
    // also equal those that ConsoleHostServices writes for that reopen.
    void readStreamsWhatQJsonDocumentPrinted()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        Run r;
        QVERIFY(r.put("Cat44.txt", file));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), status);

        // What the read command printed before it streamed: the window filled by its reopen
        // command, then the whole declaration through QJsonDocument.
        QString messages;
        QTextStream err(&messages);
        ConsoleHostServices host(err);
        Cat44WindowModel window(host);
        window.txtNomeArquivo().setText(r.path("Cat44.txt"));
        QVERIFY(window.cmdReabrirClick());
        const QByteArray before = QJsonDocument(DeclarationJson::toJson(window.declaration()))
                                      .toJson(QJsonDocument::Indented);
        QCOMPARE(r.out.toUtf8(), before);
        QCOMPARE(r.err, messages);
    }

    void readEscapesWhatReadersDropOrSplitLinesAt()
    {
        // A text field starting with U+FEFF was printed raw and dropped on the way back. The
        // line and paragraph separators and NEL split lines for some readers: the window does
        // not take them, so they are named and left out.
        Run r;
        // The name is a byte order mark, "Loja", a line separator, NEL and U+FFFE, split by
        // spaces. A byte order mark also starts the code and the description, which ends in a
        // paragraph separator.
        QVERIFY(r.put("Cat44.txt",
            Bom
                + "1|1|2|\xEF\xBB\xBFLoja \xE2\x80\xA8 \xC2\x85 \xEF\xBF\xBE|1|1|01/01/2025\r\n"
                  "2|\xEF\xBB\xBF"
                  "A1|1|1|1|0|0|0|0|0|\xEF\xBB\xBF"
                  "21,90 \xE2\x80\xA9|UN\r\n"
                  "3|0|0|0|0\r\n"));
        // The separators are refused by the window, so read fails, naming each of them on the
        // error stream.
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Failure));
        for (const char *named : { "<U+2028>", "<U+0085>", "<U+2029>" })
            QVERIFY2(r.err.contains(QLatin1String(named)), qPrintable(r.err));
        // U+2028 and U+0085 are left out, which leaves the three spaces between "Loja" and U+FFFE.
        // The closing quote after "21,90 " shows that the space is kept and the separator dropped.
        for (const char *escaped : { "\\ufeffLoja   \\ufffe", "\\ufeffA1", "\\ufeff21,90 \"" })
            QVERIFY2(r.out.contains(QLatin1String(escaped)), escaped);
        // None of these characters may reach the output raw; each must be written as a JSON
        // escape.
        for (char16_t raw : { u'\uFEFF', u'\u2028', u'\u2029', u'\u0085', u'\uFFFE' })
            QVERIFY(!r.out.contains(QChar(raw)));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("Nome").toString(), QStringView(u"\uFEFFLoja   \uFFFE").toString());
        const QJsonObject item = json.value("Itens").toArray().at(0).toObject();
        QCOMPARE(item.value("Codigo").toString(), QStringView(u"\uFEFFA1").toString());
        QCOMPARE(item.value("Descricao").toString(), QStringView(u"\uFEFF21,90 ").toString());
        // The printed JSON parses back as a declaration with the byte order marks and U+FFFE still
        // in place.
        const Result<DeclarationJsonDocument> back = DeclarationJsonDocument::parse(r.out.toUtf8());
        QVERIFY2(back.ok(), qPrintable(back.message()));
        QCOMPARE(back->field(StockField::Nome), std::optional<QString>(u"\uFEFFLoja   \uFFFE"_qs));
        QCOMPARE(back->items().at(0).at(0).second, QStringView(u"\uFEFFA1").toString());
    }

    // Files whose item count does not match the header, or that lack the totals record, still
    // print the items that were read, but fail. The messages follow the reopen message, and a
    // count that is not a number is quoted as it stands.
    void readOfAFileCutShortPrintsItButFails_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("err");
        const QByteArray item = "2|A|1|1|1|1|1|1|1|1|A|A\r\n";
        const QString reopened = "Arquivo reaberto!\n";
        const QString noTotals
            = "Falta o registro de totais (linha do tipo 3): o arquivo pode estar incompleto.\n";
        QTest::newRow("copy interrupted: fewer items, no totals")
            << Bom + "1|1|2|N|1|3|01/01/2025\r\n" + item + "2|A|1|1" << 2
            << reopened + "O cabeçalho indica 3 itens; foram lidos 2.\n" + noTotals;
        QTest::newRow("no totals record")
            << Bom + "1|1|2|N|1|1|01/01/2025\r\n" + item << 1 << reopened + noTotals;
        QTest::newRow("more items than the header says")
            << Bom + "1|1|2|N|1|1|01/01/2025\r\n" + item + item + "3|0|0|0|0\r\n"
            << 2 << reopened + "O cabeçalho indica 1 itens; foram lidos 2.\n";
        QTest::newRow("count not a number")
            << Bom + "1|1|2|N|1|x|01/01/2025\r\n" + item + "3|0|0|0|0\r\n"
            << 1 << reopened + "O cabeçalho indica \"x\" itens; foram lidos 1.\n";
    }

    // The JSON must be printed despite the failure, with the number of items actually read.
    void readOfAFileCutShortPrintsItButFails()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, items);
        QFETCH(QString, err);
        Run r;
        QVERIFY(r.put("Cat44.txt", file));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Failure));
        QCOMPARE(r.err, err);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("Itens").toArray().size(), items);
    }

    // Each of the five characters is tried in each of the three places, giving fifteen rows.
    void invisibleCharactersAreNamedAndNeverRoundTripAltered_data()
    {
        QTest::addColumn<QByteArray>("character"); // its UTF-8 bytes
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place"); // number, date or code
        const QList<std::pair<QByteArray, QString>> characters = {
            { "\xEF\xBB\xBF", "<U+FEFF>" }, // byte order mark
            { "\xE2\x80\x8B", "<U+200B>" }, // zero-width space
            { "\xE2\x81\xA0", "<U+2060>" }, // word joiner
            { "\xC2\xAD", "<U+00AD>" }, // soft hyphen
            { "\xC2\xA0", "<U+00A0>" }, // no-break space
        };
        for (const auto &[bytes, name] : characters) {
            for (const char *place : { "number", "date", "code" })
                QTest::addRow("%s in a %s", qPrintable(name), place) << bytes << name << place;
        }
    }

    /// `read`, the window's reopen and `check` agree on a stock file with an invisible
    /// character inside a value: each names it; a number or a date is refused with its line
    /// and column and shown as typing it would have left it; a code keeps it as text, and
    /// what `read` prints with exit 0 `write` takes back to the same bytes.
    void invisibleCharactersAreNamedAndNeverRoundTripAltered()
    {
        QFETCH(QByteArray, character);
        QFETCH(QString, name);
        QFETCH(QString, place);
        // The clean file is written by write with --revalue, and check must find nothing in it, so
        // any later finding comes from the inserted character.
        Run r;
        // A clean file, as the program writes it.
        QCOMPARE(r.write(R"({"CNPJ": "11.222.333/0001-81", "Inscricao": "110.042.490.114",
            "Nome": "Loja", "Finalidade": "1", "Data": "31/12/2025", "Itens": [
            {"Codigo": "A1", "Descricao": "Produto", "Unidade": "UN", "Tipo": "1",
             "Quantidade": "2", "Unitario": "21,90", "PerICMS": "18"}]})",
                     { "--revalue" }),
            int(CommandLine::Success));
        const QByteArray clean = r.file("Cat44.txt");
        QCOMPARE(r.run({ "check", r.path("Cat44.txt") }), int(CommandLine::Success));

        // The character inside one value.
        const QByteArray marker = place == "number" ? "|21,90|"
            : place == "date"                       ? "31/12/2025"
                                                    : "|A1|";
        // The marker is unique in the clean file; for a number and a code it starts at the '|'
        // before the value.
        const qsizetype at = clean.indexOf(marker);
        QVERIFY(at > 0);
        // The cut puts the character right after the marker's '|' for 21,90, between "31/12" and
        // "/2025" in the date, and between the A and the 1 of the code.
        const qsizetype cut = at + (place == "number" ? 1 : place == "date" ? 5 : 2);
        const QByteArray file = clean.first(cut) + character + clean.sliced(cut);
        QVERIFY(r.put("odd.txt", file));
        // A number or a date that holds the character is refused; a code keeps it as text.
        const bool refused = place != "code";
        const qint64 line = place == "date" ? 1 : 2;
        // The value's column: characters from the start of its line (after the mark).
        const qsizetype lineStart = place == "date" ? Bom.size() : clean.indexOf("\n2|") + 1;
        // Counts the characters from the line start to the marker. The date's marker begins the
        // value, so 1 makes the column one-based; the others begin at the '|' before it, so 2. For
        // "2|A1|2,000|" that is 11 + 1, column 12.
        const qint64 column = QString::fromUtf8(clean.sliced(lineStart, at - lineStart)).size()
            + (place == "date" ? 1 : 2);

        // read
        const int status = r.run({ "read", r.path("odd.txt") });
        const QString printed = r.out;
        const QString readErr = r.err;
        QCOMPARE(status, int(refused ? CommandLine::Failure : CommandLine::Success));
        const QJsonObject json = QJsonDocument::fromJson(printed.toUtf8()).object();
        QVERIFY(!json.isEmpty());
        const QJsonObject item = json.value("Itens").toArray().at(0).toObject();
        // A refused value is shown as typing would have left it, without the character, so the
        // JSON holds the clean date and price.
        if (refused) {
            const QString where = QStringLiteral("Linha %1, coluna %2 (").arg(line).arg(column);
            QVERIFY2(readErr.contains(where), qPrintable(readErr));
            QVERIFY2(
                readErr.contains("o caractere " + name + " não é aceito"), qPrintable(readErr));
            // Shown as typing it would have left it: the character left out.
            QCOMPARE(json.value("Data").toString(), QString("31/12/2025"));
            QCOMPARE(item.value("Unitario").toString(), QString("21,90"));
        } else {
            QCOMPARE(readErr, QString("Arquivo reaberto!\n"));
            // A kept character is printed as VisibleText names it, between the A and the 1.
            QCOMPARE(item.value("Codigo").toString(), "A" + VisibleText::fromUtf8(character) + "1");
        }

        // The window's reopen: the same message, the same texts.
        RecordingHostServices host;
        // RecordingHostServices keeps the window's messages. The last one is read's error stream
        // with '\r' for each line break and no final newline, hence the replace and the added
        // '\n'.
        Cat44WindowModel window(host, r.dir.path());
        window.txtNomeArquivo().setText(r.path("odd.txt"));
        QVERIFY(window.cmdReabrirClick());
        QString message = host.messages.last();
        message.replace(u'\r', u'\n');
        QCOMPARE(message + u'\n', readErr);
        // The reopened window's declaration must be the JSON that read printed.
        QCOMPARE(DeclarationJson::toJson(window.declaration()), json);

        // check names the character, and fails where read does.
        QCOMPARE(r.run({ "check", r.path("odd.txt") }),
            int(refused ? CommandLine::Failure : CommandLine::Success));
        QVERIFY2(r.out.contains(name), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("linha %1").arg(line)), qPrintable(r.out));

        // What read printed, written back: the file itself when read took it; the clean
        // file when it showed the value without the character.
        QCOMPARE(r.write(printed.toUtf8()), int(CommandLine::Success));
        QCOMPARE(r.file("Cat44.txt"), refused ? clean : file);
    }

    // The price starts at column 12, after the 11 characters of "2|A1|2,000|". read names the
    // line, the column, the item and the field, the rejected value, and what the screen shows.
    // check words the same problem as a value that is not a number.
    void refusedValueMessageNamesLineColumnAndCharacter()
    {
        Run r;
        QVERIFY(r.put("Cat44.txt",
            Bom
                + "1|11222333000181|110042490114|Loja|1|1|31/12/2025\r\n"
                  "2|A1|2,000|\xEF\xBB\xBF"
                  "21,90|43,80|18,00|0,00|0,00|7,88|1|Produto|UN\r\n"
                  "3|0,00|7,88|7,88|0\r\n"));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Failure));
        QCOMPARE(r.err,
            QString("Arquivo reaberto!\n"
                    "Linha 2, coluna 12 (item 1, \"Unitario\"): valor não aceito "
                    "\"<U+FEFF>21,90\" (o caractere <U+FEFF> não é aceito); na tela: "
                    "\"21,90\".\n"));
        QCOMPARE(r.run({ "check", r.path("Cat44.txt") }), int(CommandLine::Failure));
        QVERIFY2(r.out.contains("\"<U+FEFF>21,90\" não é um número (tem o caractere <U+FEFF>)"),
            qPrintable(r.out));
    }

    // Three uses times four kinds of special file make twelve rows with an empty path, which the
    // test fills with a file made in its folder. Two rows more read /dev/zero, which never ends.
    void onlyRegularFilesAreReadOrReplaced_data()
    {
        QTest::addColumn<QString>("use"); // read, write from, write to
        QTest::addColumn<SpecialFiles::Kind>("kind");
        QTest::addColumn<QString>("path"); // empty: one made in the test's folder
        for (const char *use : { "read", "write from", "write to" }) {
            for (auto [name, kind] : { std::pair { "folder", SpecialFiles::Kind::Folder },
                     std::pair { "FIFO", SpecialFiles::Kind::Fifo },
                     std::pair { "socket", SpecialFiles::Kind::Socket },
                     std::pair { "character device", SpecialFiles::Kind::CharacterDevice } }) {
                QTest::addRow("%s %s", use, name) << QString(use) << kind << QString();
            }
        }
        // Endless: memory grew without end while it was read whole.
        QTest::newRow("read /dev/zero")
            << "read" << SpecialFiles::Kind::CharacterDevice << "/dev/zero";
        QTest::newRow("write from /dev/zero")
            << "write from" << SpecialFiles::Kind::CharacterDevice << "/dev/zero";
    }

    void onlyRegularFilesAreReadOrReplaced()
    {
        QFETCH(QString, use);
        QFETCH(SpecialFiles::Kind, kind);
        QFETCH(QString, path);
        Run r;
        // A kind the system cannot make, or a device it lacks, skips the row instead of failing
        // it.
        if (path.isEmpty()) {
            path = r.path("special");
            if (!SpecialFiles::make(kind, path))
                QSKIP("this kind of file cannot be made here");
        } else if (!QFile::exists(path)) {
            QSKIP("no such file here");
        }
        // Each failure ends by naming the path and its kind, followed by ", não um arquivo
        // comum.".
        const QString what
            = path + ' ' + SpecialFiles::description(kind) + ", não um arquivo comum.\n";
        QVERIFY(r.put("decl.json", "{}"));
        if (use == "read") {
            QCOMPARE(r.run({ "read", path }), int(CommandLine::Failure));
            QCOMPARE(r.err, "Falha na abertura do arquivo!\n" + what);
        } else if (use == "write from") {
            QCOMPARE(
                r.run({ "write", path, "-o", r.path("Cat44.txt") }), int(CommandLine::Failure));
            QCOMPARE(r.err, "Falha na leitura de " + path + ": " + what);
        } else {
            QCOMPARE(
                r.run({ "write", r.path("decl.json"), "-o", path }), int(CommandLine::Failure));
            QCOMPARE(r.err, "Falha na criação do arquivo!\n" + what);
        }
        // Nothing goes to the standard output and no Cat44.txt is made, and the special file must
        // still be of its kind afterwards, so an output path was not replaced.
        QCOMPARE(r.out, QString());
        QVERIFY(!QFile::exists(r.path("Cat44.txt")));
        QVERIFY(SpecialFiles::isStill(kind, path));
    }

    // The reopen message cannot be written to /dev/full, so the program exits with 1 even though
    // its JSON reached the standard output.
    void realProgramFailsWhenItsErrorStreamCannotBeWritten()
    {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        Run r;
        QVERIFY(r.put("Cat44.txt", Bom + "1|1|2|N|1|0|00/00/0000\r\n3|0|0|0|0\r\n"));
        QProcess p;
        p.setStandardErrorFile("/dev/full");
        p.start(CAT44_BINARY, { "read", r.path("Cat44.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1); // "Arquivo reaberto!" could not be told
        QVERIFY(p.readAllStandardOutput().startsWith("{\n"));
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
