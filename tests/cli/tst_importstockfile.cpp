#include "../support/CommandRun.h"
#include "CommandLine.h"

#include "../support/EfdFixtures.h"

#include <QFile>
#include <QTest>

namespace {

using Run = CommandRun;

QByteArray csv()
{
    return "Código;Descrição da mercadoria;Und.;Tipo;Quantidade;Vlr.Unitário;Vlr.Total;%ICMS;"
           "IVA-ST;Preço final (SEFAZ/SP);Vlr.Imposto\r\n"
           "A1;Açúcar;KG;0;10;2,5;25;18;0;0;4,5\r\n";
}

/// A firm known by its CPF: the CNPJ field stays empty, an erro of the check.
QByteArray efdWithoutCnpj()
{
    return EfdFixtures::with("|12345678000195||SP|", "||12345678909|SP|");
}

} // namespace

class tst_ImportStockFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// `import --arquivo` writes what `import -o` then `write` write, and prints what `check`
    /// prints of that declaration; a declaration with an erro is not written.
    void sameAsImportThenWrite_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");

        QTest::newRow("EFD") << EfdFixtures::clean() << "efd.txt" << int(CommandLine::Success);
        QTest::newRow("EFD, latin-1")
            << EfdFixtures::latin1() << "efd.txt" << int(CommandLine::Success);
        // The items alone leave the firm's fields empty: erros, as in the window.
        QTest::newRow("CSV, no firm") << csv() << "itens.csv" << int(CommandLine::Failure);
        QTest::newRow("EFD, a firm without CNPJ")
            << efdWithoutCnpj() << "efd.txt" << int(CommandLine::Failure);
    }

    void sameAsImportThenWrite()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, name);
        QFETCH(int, status);
        Run r;
        const QString source = r.put(name, input);

        QCOMPARE(r.run({ "import", source, "-o", r.path("decl.json") }), int(CommandLine::Success));
        const QString imported = r.err;
        QCOMPARE(r.run({ "check", r.path("decl.json") }), status);
        const QString findings = r.out;
        const QString count = r.err;
        if (status == CommandLine::Success) {
            QCOMPARE(r.run({ "write", r.path("decl.json"), "-o", r.path("expected.txt") }),
                int(CommandLine::Success));
        }

        QCOMPARE(r.run({ "import", source, "--arquivo", r.path("Cat44.txt") }), status);
        QCOMPARE(r.out, findings);
        QVERIFY2(r.err.startsWith(imported + count), qPrintable(r.err));
        if (status == CommandLine::Success) {
            QVERIFY(!r.file("Cat44.txt").isEmpty());
            QCOMPARE(r.file("Cat44.txt"), r.file("expected.txt"));
        } else {
            QVERIFY(findings.contains(u"erro"));
            QVERIFY(!QFile::exists(r.path("Cat44.txt")));
        }
    }

    /// With -o too, the JSON is the one `import -o` writes, whether or not the check passes.
    void jsonBeside_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::newRow("written") << EfdFixtures::clean();
        QTest::newRow("refused by the check") << efdWithoutCnpj();
    }

    void jsonBeside()
    {
        QFETCH(QByteArray, efd);
        Run r;
        const QString source = r.put("efd.txt", efd);
        QCOMPARE(
            r.run({ "import", source, "-o", r.path("alone.json") }), int(CommandLine::Success));
        r.run({ "import", source, "-o", r.path("beside.json"), "--arquivo", r.path("Cat44.txt") });
        QCOMPARE(r.file("beside.json"), r.file("alone.json"));
    }

    /// A file that cannot be imported writes nothing.
    void refusedImportWritesNothing()
    {
        Run r;
        const QString source = r.put("efd.txt", EfdFixtures::with("|H010|D4|", "|H010|Z9|"));
        QCOMPARE(r.run({ "import", source, "--arquivo", r.path("Cat44.txt") }),
            int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith(u"O arquivo EFD tem 1 erro"), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFile::exists(r.path("Cat44.txt")));
    }
};

QTEST_GUILESS_MAIN(tst_ImportStockFile)
#include "tst_importstockfile.moc"
