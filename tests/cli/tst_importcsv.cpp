/*
 * Checks that `import` given a CSV of items prints exactly what the window's own path gives for
 * the same bytes. That path reads the items with StockCsvReader, replaces the items of a
 * Cat44WindowModel through ItemImporter, and writes the declaration with DeclarationJsonWriter.
 * For each data row the command's stderr must equal the window path's refusal text. Its exit
 * status must be Success exactly when that refusal is empty. Its stdout, and then the file it
 * writes with -o, must equal the window's JSON. One further test refuses a file from its size
 * alone.
 */
#include "../support/CommandRun.h"
#include "Cat44WindowModel.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJsonWriter.h"
#include "ItemImporter.h"
#include "StockCsvReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

using Run = CommandRun;

/// What the window's import of the same bytes gives: the file's items read into a list, put
/// into the grid at once, and the declaration printed; or what it refuses, as the command
/// prints a refusal.
struct WindowImport
{
    // Stays empty when the import is refused, so a refused row also expects nothing on the
    // command's stdout.
    QString json;
    // Everything the host services or the checks print; empty means the import went through.
    QString refusal;
};

WindowImport windowImport(const QByteArray &bytes)
{
    WindowImport result;
    // The host services print into the same stream, so any message the window model raises while
    // importing ends up in the expected refusal too.
    QTextStream err(&result.refusal);
    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    // Reading problems stop the import before any item reaches the window; all of them are printed
    // together as one message.
    const StockCsvReader::Outcome read = StockCsvReader::read(bytes);
    if (!read.ok()) {
        ConsoleHostServices::print(err, StockCsvReader::problemsMessage(read.problems));
        return result;
    }
    const Result<void> applied
        = ItemImporter::apply(window, read.items, ItemImporter::Mode::Replace);
    if (!applied) {
        ConsoleHostServices::print(err, applied.message());
        return result;
    }
    // Only reached when reading and applying both succeed. The command's stdout is compared with
    // this text character for character, so the escaping chosen here is the one the command must
    // produce.
    QTextStream out(&result.json);
    DeclarationJsonWriter::writeWindow(
        window, out, DeclarationJsonWriter::Escaping::AsQJsonDocument);
    return result;
}

const QByteArray Bom = "\xEF\xBB\xBF";
// The column titles as the export writes them, with the same CRLF line end as each item row.
const QByteArray Titles = "Código;Descrição da mercadoria;Und.;Tipo;Quantidade;Vlr.Unitário;"
                          "Vlr.Total;%ICMS;IVA-ST;Preço final (SEFAZ/SP);Vlr.Imposto\r\n";

/// `count` items as `cat44 export` writes them, the first `ambiguous` of them with a
/// Quantidade that reads two ways until later rows show the form.
QByteArray exported(int count, int ambiguous = 0)
{
    // Every file built here starts with the Bom and the title row, before any item.
    QByteArray bytes = Bom + Titles;
    for (int i = 0; i < count; ++i) {
        // Each of the first `ambiguous` rows gets "1.234", which alone could be a thousands group
        // or a decimal point. The remaining rows get "1.000,125", which shows the comma-decimal
        // form. For example, exported(5, 2) gives rows P0 and P1 "1.234" and rows P2 to P4
        // "1.000,125".
        const QByteArray quantidade = i < ambiguous ? "1.234" : "1.000,125";
        bytes += "P" + QByteArray::number(i) + ";Açúcar refinado n " + QByteArray::number(i)
            + ";PCT;0;" + quantidade + ";12,50;12.501,56;18,00;0,00;0,00;2.250,28\r\n";
    }
    return bytes;
}

} // namespace

class tst_ImportCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsWhatTheWindowsImportGives_data()
    {
        QTest::addColumn<QByteArray>("csv");
        // A header of field names rather than titles: eleven columns, Total and Imposto last, and
        // plain LF line ends.
        const QByteArray names = "Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;"
                                 "PerIVA;PrecoFinal;Total;Imposto\n";

        QTest::newRow("exported items") << exported(3);
        QTest::newRow("Total and Imposto left to value, plain numbers, Windows-1252")
            << names + "A;Caf\xE9;KG;0;10;2.5;18;0;0;;\nB;Sal;UN;1;3;1.5;7;0;0;;\n";
        QTest::newRow("a Total given is the base of the tax; an Imposto given stands")
            << names + "A;a;UN;0;2;3;18;0;0;100,00;\nB;b;UN;0;2;3;18;0;0;;1,11\n";
        QTest::newRow("1.234 waits for its column, then goes into its own row") << exported(5, 2);
        // 20000 rows, so the file is large enough to be read in several pieces; the first 3 have
        // the ambiguous Quantidade.
        QTest::newRow("many items, over several pieces of the file") << exported(20000, 3);
        // Rows B and D value 99999999999 × 99999999 ≈ 1e19, far past the money maximum of about
        // 9.22e14. A and C stay small, so the refusal has to name the rows that overflow.
        QTest::newRow("a valuation beyond the money range, named by row") << names
                + "A;a;UN;0;1;1;18;0;0;;\nB;b;UN;0;99999999999;99999999;18;0;0;;\n"
                  "C;c;UN;0;1;1;18;0;0;;\nD;d;UN;0;99999999999;99999999;0;0;0;;\n";
        QTest::newRow("a waiting item beyond the money range") << names
                + "A;a;UN;0;1.234;999999999999;18;0;0;;\nB;b;UN;0;2,5;1;18;0;0;;\n"
                  "C;c;UN;0;99999999999;99999999;18;0;0;;\n";
        QTest::newRow("problems in the file")
            << names + "A;a;UN;0;abc;1;0;0;0;;\nB;b|c;UN;0;1;1;0;0;0;;\n";
        // The header alone, with no item row.
        QTest::newRow("no item") << names;
    }

    void printsWhatTheWindowsImportGives()
    {
        QFETCH(QByteArray, csv);
        const WindowImport expected = windowImport(csv);
        Run r;
        // The first run prints to stdout; the file put here is read again by the run with -o
        // below.
        const int status = r.run({ "import", r.put("itens.csv", csv) });
        QCOMPARE(r.err, expected.refusal);
        QCOMPARE(
            status, int(expected.refusal.isEmpty() ? CommandLine::Success : CommandLine::Failure));
        QCOMPARE(r.out, expected.json);

        // The same into a file, byte for byte.
        QCOMPARE(r.run({ "import", r.path("itens.csv"), "-o", r.path("decl.json") }), status);
        // The output file is compared only on success; this test does not check whether a refused
        // run leaves one.
        if (status == CommandLine::Success) {
            QFile file(r.path("decl.json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), expected.json.toUtf8());
        }
    }

    void refusesAFileLargerThanTheLimitFromItsSize()
    {
        // A sparse file of 2 GB: refused from its size, before any of it is read.
        Run r;
        QFile file(r.put("enorme.csv", Bom + Titles));
        // 2 << 30 is 2147483648 bytes, twice the 1024 MB limit named in the message; only the BOM
        // and title row are real content.
        QVERIFY(file.resize(qint64(2) << 30));
        QCOMPARE(r.run({ "import", file.fileName(), "-o", r.path("decl.json") }),
            int(CommandLine::Failure));
        QCOMPARE(r.err, QString("O arquivo CSV passa de 1024 MB e não foi importado.\n"));
        // A refused file leaves no output, even though -o was given.
        QVERIFY(!QFile::exists(r.path("decl.json")));
    }
};

QTEST_GUILESS_MAIN(tst_ImportCsv)
#include "tst_importcsv.moc"
