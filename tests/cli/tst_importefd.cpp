/*
 * Exercises `import` on EFD ICMS/IPI files built by EfdFixtures. The cases cover the declaration
 * JSON printed, choosing an inventory by date, the IND_PROP and unit-mapping options, and an exact
 * match with cleanJson. A round trip goes through write, read and check. Refused files must leave
 * no output file, and bad options must give the UsageError status with their reason on stderr. Run
 * adds to CommandRun a json() that parses what the last run printed.
 */
#include "../support/CommandRun.h"
#include "CommandLine.h"

#include "../support/EfdFixtures.h"
#include "StockText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace EfdFixtures;

namespace {

/// A run of the command line whose output is a declaration.
struct Run : CommandRun
{
    // Output that does not parse gives an empty object, so a comparison fails instead of the test
    // stopping.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

/// The declaration with every text as the stock file holds it: without accents.
QJsonObject withoutAccents(const QJsonObject &declaration)
{
    // Builds a new object key by key and leaves the declaration given unchanged.
    QJsonObject plain;
    for (auto it = declaration.begin(); it != declaration.end(); ++it) {
        // Strings are the only values passed through SemAcento.
        if (it.value().isString()) {
            plain.insert(it.key(), SemAcento(it.value().toString()));
            continue;
        }
        // Any value that is not a string is read as an array of item objects, each made plain by
        // the same function in turn.
        QJsonArray items;
        for (const QJsonValue &item : it.value().toArray())
            items.append(withoutAccents(item.toObject()));
        plain.insert(it.key(), items);
    }
    return plain;
}

} // namespace

class tst_ImportEfd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsTheDeclaration_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("firstItem");

        // Each expected first item is written as "Codigo Unidade Quantidade Total", joined by
        // single spaces.
        QTest::newRow("clean") << clean() << QStringList() << "A1 KG 10,000 25,00";
        // With no date given the first item has 10,000 and 25,00. Naming 31/12/2024 picks the
        // other inventory, whose single item has 100,000 and 1.000,00; the "no such date" row
        // lists that inventory as valor 1000,00 with 1 item.
        QTest::newRow("latin-1, by date")
            << latin1() << QStringList { "--inventario", "31/12/2024" } << "A1 KG 100,000 1.000,00";
        // Item A1's H010 line is given the unit CAIXA, and --unidade CAIXA=CX makes it CX in the
        // declaration. The OUTRA mapping matches no item and is accepted all the same.
        QTest::newRow("IND_PROP and a unit")
            << with("|H010|A1|KG|10,000|", "|H010|A1|CAIXA|10,000|")
            << QStringList { "--propriedade", "1,0", "--unidade", "CAIXA=CX", "--unidade",
                   "OUTRA=OU" }
            << "A1 CX 10,000 25,00";
    }

    void printsTheDeclaration()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QStringList, options);
        QFETCH(QString, firstItem);
        Run r;
        QCOMPARE(r.run(QStringList { "import", r.put("efd.txt", efd) } + options),
            int(CommandLine::Success));
        // Only the first entry of "Itens" is compared.
        const QJsonObject item = r.json().value("Itens").toArray().first().toObject();
        QCOMPARE(
            QStringList({ item.value("Codigo").toString(), item.value("Unidade").toString(),
                            item.value("Quantidade").toString(), item.value("Total").toString() })
                .join(u' '),
            firstItem);
        // Whichever inventory was taken, stderr names it.
        QVERIFY2(r.err.contains(u" do inventário de "), qPrintable(r.err));
    }

    void cleanFileExactly()
    {
        Run r;
        QCOMPARE(r.run({ "import", r.put("efd.txt", clean()) }), int(CommandLine::Success));
        // The whole declaration from the clean fixture must equal cleanJson, key for key.
        QCOMPARE(r.json(), QJsonDocument::fromJson(cleanJson()).object());
    }

    /// Imported, written, read back: the same declaration, its texts as the stock file holds
    /// them; and the check finds no error in the file written.
    void roundTrip()
    {
        Run r;
        QCOMPARE(r.run({ "import", r.put("efd.txt", latin1()), "-o", r.path("decl.json") }),
            int(CommandLine::Success));
        QFile file(r.path("decl.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject imported = QJsonDocument::fromJson(file.readAll()).object();
        // The Latin-1 fixture imports to the same declaration as the clean one, so the encoding
        // changes nothing in the result.
        QCOMPARE(imported, QJsonDocument::fromJson(cleanJson()).object());

        // The declaration becomes a stock file, and `read` prints it back as JSON. The stock file
        // holds texts without accents, so the comparison is with the imported declaration stripped
        // the same way.
        QCOMPARE(r.run({ "write", r.path("decl.json"), "-o", r.path("Cat44.txt") }),
            int(CommandLine::Success));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        QCOMPARE(r.json(), withoutAccents(imported));
        QCOMPARE(r.run({ "check", r.path("Cat44.txt") }), int(CommandLine::Success));
        // `check` prints its findings on stdout; none may mention an erro.
        QVERIFY2(!r.out.contains(u"erro"), qPrintable(r.out));
    }

    void refusedFileWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");

        // Item Z9 has no 0200 record, so the whole file is refused with the line of the offending
        // H010.
        QTest::newRow("no 0200")
            << with("|H010|D4|", "|H010|Z9|") << QStringList()
            << "O arquivo EFD tem 1 erro e não foi importado:\nLinha 19: o código \"Z9\" não tem "
               "registro 0200 (descrição do item).\n";
        // When the date matches no inventory, the error lists each inventory in the file with its
        // date, motivo, value, item count and line.
        QTest::newRow("no such date")
            << clean() << QStringList { "--inventario", "01/01/2020" }
            << "Nenhum inventário do arquivo tem a data 01/01/2020.\nInventários do arquivo:\n"
               "  31/12/2024, motivo 01, valor 1000,00, 1 item (linha 9)\n"
               "  31/01/2025, motivo 02, valor 92,06, 6 itens (linha 11)\n";
    }

    void refusedFileWritesNothing()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        Run r;
        // -o is given, so a refusal must be seen to leave no file behind.
        QCOMPARE(r.run(QStringList { "import", r.put("efd.txt", efd), "-o", r.path("decl.json") }
                     + options),
            int(CommandLine::Failure));
        QCOMPARE(r.err, error);
        QVERIFY(!QFile::exists(r.path("decl.json")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason");

        // Dates must be written DD/MM/AAAA; dashes are rejected before the file matters.
        QTest::newRow("date") << false << QStringList { "--inventario", "31-12-2024" }
                              << "--inventario espera uma data DD/MM/AAAA (valor dado: "
                                 "\"31-12-2024\")";
        // IND_PROP values are 0, 1 or 2, so the 3 makes the whole list fail.
        QTest::newRow("property") << false << QStringList { "--propriedade", "0,3" }
                                  << "--propriedade espera valores de IND_PROP (0, 1 ou 2) "
                                     "separados por vírgula (valor dado: \"0,3\")";
        QTest::newRow("mapping without =") << false << QStringList { "--unidade", "CAIXA" }
                                           << "--unidade espera DE=PARA (valor dado: \"CAIXA\")";
        // "CAIX" has four characters, one past the three allowed for a target unit.
        QTest::newRow("mapping too long")
            << false << QStringList { "--unidade", "CAIXA=CAIX" }
            << "--unidade: a unidade \"CAIXA\" deve passar a uma de 1 a 3 caracteres (valor "
               "dado: \"CAIX\")";
        // Any of the three EFD options makes a CSV import fail, however valid its value.
        QTest::newRow("EFD options with a CSV")
            << true << QStringList { "--propriedade", "0" }
            << "--inventario, --propriedade e --unidade valem só para um arquivo da EFD ICMS/IPI";
    }

    void usageErrors()
    {
        QFETCH(bool, csv);
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        Run r;
        // The CSV here has only nine columns, without Total and Imposto; the run must still stop
        // on the options.
        const QString path = csv
            ? r.put("itens.csv",
                "Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;PerIVA;PrecoFinal\n"
                "A;a;UN;0;1;1;0;0;0\n")
            : r.put("efd.txt", clean());
        QCOMPARE(r.run(QStringList { "import", path } + options), int(CommandLine::UsageError));
        // The reason is the first line after the command's prefix; more text may follow it.
        QVERIFY2(r.err.startsWith("cat44 import: " + reason + '\n'), qPrintable(r.err));
        // A usage error prints nothing on stdout.
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(tst_ImportEfd)
#include "tst_importefd.moc"
