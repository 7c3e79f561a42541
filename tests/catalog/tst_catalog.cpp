#include "../controls/lookup/LookupWindowFixture.h"
#include "CatalogDatabase.h"
#include "OrvGrade1.h"
#include "frmCatalogo.h"
#include "frmOrvBuscaGrade.h"

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QUuid>
#include <QtTest>

namespace {

int countProducts(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM produto")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class tst_Catalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaultCatalogueIsCreatedOnce()
    {
        QFile::remove(CatalogDatabase::defaultPath());
        const auto target = CatalogDatabase::parse(QString());
        QVERIFY(target.ok());
        QCOMPARE(target->description(), CatalogDatabase::defaultPath());
        {
            const auto db = CatalogDatabase::open(*target, QStringLiteral("first"));
            QVERIFY2(db.ok(), qPrintable(db.message()));
            QCOMPARE(countProducts(*db), 15);
            QSqlQuery query(*db);
            QVERIFY(query.exec(QStringLiteral(
                "SELECT descricao, unitario, icms FROM produto WHERE codigo = '5'")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("CAFÉ D'OURO EXTRAFORTE 250G"));
            QCOMPARE(query.value(1).toString(), QStringLiteral("10.90"));
            QCOMPARE(query.value(2).toString(), QStringLiteral("18.00"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));
        {
            const auto again = CatalogDatabase::open(*target, QStringLiteral("second"));
            QVERIFY(again.ok());
            QCOMPARE(countProducts(*again), 15); // opened, not filled twice
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
    }

    void connectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("described"); // or the message
        QTest::newRow("server with a password") << "postgresql://ana:segredo@db.exemplo:5433/loja"
                                                << true << "postgresql://ana@db.exemplo:5433/loja";
        QTest::newRow("default port")
            << "postgres://ana@db.exemplo/loja" << true << "postgresql://ana@db.exemplo:5432/loja";
        QTest::newRow("no database")
            << "postgresql://ana@db.exemplo" << false
            << "Conexão inválida: use postgresql://usuario@servidor:porta/banco";
        QTest::newRow("missing file")
            << "/nao/existe/catalogo.sqlite" << false
            << "Banco de dados não encontrado: /nao/existe/catalogo.sqlite";
    }
    void connectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, described);
        const auto target = CatalogDatabase::parse(text);
        QCOMPARE(target.ok(), ok);
        QCOMPARE(ok ? target->description() : target.message(), described);
        if (ok)
            QCOMPARE(
                target->password, text.contains("segredo") ? QStringLiteral("segredo") : QString());
    }

    void unreachableServerIsAMessage()
    {
        const auto target
            = CatalogDatabase::parse(QStringLiteral("postgresql://ana:segredo@127.0.0.1:1/loja"));
        QVERIFY(target.ok());
        const auto db = CatalogDatabase::open(*target, QStringLiteral("unreachable"));
        QVERIFY(!db.ok());
        QCOMPARE(db.message(),
            QStringLiteral(
                "Não foi possível abrir o banco de dados postgresql://ana@127.0.0.1:1/loja: "
                "o servidor não respondeu ou recusou a conexão"));
        QSqlDatabase::removeDatabase(QStringLiteral("unreachable"));
    }

    void serverDatabaseBecomesACatalogue()
    {
        if (qEnvironmentVariableIsEmpty("CAT44_PG_HOST"))
            QSKIP("CAT44_PG_HOST not set: no PostgreSQL server for this test");
        // A database of its own, as an office creates one for its catalogue.
        TestDatabases::TestDatabase admin(QStringLiteral("QPSQL"));
        QVERIFY2(admin.failure().isEmpty(), qPrintable(admin.failure()));
        const QString database
            = QStringLiteral("cat44_office_") + QUuid::createUuid().toString(QUuid::Id128);
        QVERIFY2(admin.exec(QStringLiteral("CREATE DATABASE %1").arg(database)),
            qPrintable(admin.lastError()));
        const QString url
            = QStringLiteral("postgresql://%1@%2:%3/%4")
                  .arg(qEnvironmentVariable("CAT44_PG_USER"), qEnvironmentVariable("CAT44_PG_HOST"),
                      qEnvironmentVariable("CAT44_PG_PORT"), database);
        const auto target = CatalogDatabase::parse(url);
        QVERIFY(target.ok());
        for (const char *name : { "office1", "office2" }) {
            {
                const auto db = CatalogDatabase::open(*target, name);
                QVERIFY2(db.ok(), qPrintable(db.message()));
                QCOMPARE(countProducts(*db), 0); // a server's catalogue starts empty
            }
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        QVERIFY2(admin.exec(QStringLiteral("DROP DATABASE %1").arg(database)),
            qPrintable(admin.lastError()));
    }

    void findByDescriptionAndByCode_data() { TestDatabases::addRows(); }
    void findByDescriptionAndByCode()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        const Result<void> sample = CatalogDatabase::createSample(db);
        QVERIFY2(sample.ok(), qPrintable(sample.message()));
        DesktopRecordingHost host;
        frmCatalogo window(db, &host);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Catálogo de produtos"));
        QCOMPARE(window.Grade()->model().Rows(), 16);
        QCOMPARE(window.Grade()->model().TextMatrix(1, 1), QStringLiteral("AÇÚCAR CRISTAL 1KG"));

        // By the beginning of the description: two coffees, the second chosen.
        OrvBusca1 *busca = window.Busca();
        busca->Text1()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(busca->Text1()->hasFocus());
        QStringList listed;
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *shown) {
            for (int row = 1; row < shown->grid().Rows(); ++row)
                listed << shown->grid().TextMatrix(row, 0);
            QTest::keyClick(shown->Grade(), Qt::Key_Down);
            QTest::keyClick(shown->Grade(), Qt::Key_Return);
        });
        LookupWindow::type(busca->Text1(), QStringLiteral("caf"), true);
        QCOMPARE(
            listed, QStringList({ "CAFÉ D'OURO EXTRAFORTE 250G", "CAFÉ TORRADO E MOÍDO 500G" }));
        QCOMPARE(busca->Text(), QStringLiteral("CAFÉ TORRADO E MOÍDO 500G"));
        QCOMPARE(window.field("txtCodigo")->Text(), QStringLiteral("4"));
        QCOMPARE(window.field("txtUnidade")->Text(), QStringLiteral("PCT"));
        QCOMPARE(window.field("txtUnitario")->Text(), QStringLiteral("18,45"));
        QCOMPARE(window.field("txtICMS")->Text(), QStringLiteral("18,00"));

        // By the code (the window is active again once the list has gone).
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        busca->txtID()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(busca->txtID()->hasFocus());
        busca->txtID()->selectAll();
        LookupWindow::type(busca->txtID(), QStringLiteral("6"), true);
        QCOMPARE(busca->Text(), QStringLiteral("FEIJÃO CARIOCA 1KG"));
        QCOMPARE(window.field("txtUnitario")->Text(), QStringLiteral("8,39"));
        QCOMPARE(window.field("txtICMS")->Text(), QStringLiteral("7,00"));
        QCOMPARE(host.messages, QStringList());
    }

    void programRefusesAMissingDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QStringList { "catalogo", "--db", "/nao/existe.sqlite" }
                                      << 1 << "Banco de dados não encontrado: /nao/existe.sqlite";
        QTest::newRow("unreachable server")
            << QStringList { "catalogo", "--db", "postgresql://ana:segredo@127.0.0.1:1/loja" } << 1
            << "Não foi possível abrir o banco de dados postgresql://ana@127.0.0.1:1/loja";
        QTest::newRow("unknown option") << QStringList { "catalogo", "--nada" } << 2 << "--nada";
    }
    void programRefusesAMissingDatabase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QProcess p;
        p.start(CAT44_BINARY, arguments);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("segredo")), qPrintable(err));
    }

    void programImportsAndExportsProducts()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("catalogo.sqlite");
        QFile empty(db);
        QVERIFY(empty.open(QIODevice::WriteOnly)); // an empty file: a new catalogue
        empty.close();
        const QString csv = dir.filePath("entrada.csv");
        QFile in(csv);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(
            "Código;Descrição da mercadoria;Und.;Tipo;Vlr.Unitário;%ICMS;IVA-ST;Preço final\r\n"
            "7;\"CAFÉ \"\"D'OURO\"\"; 250G\";PCT;0;10,9;18;0;0\r\n"
            "8;AÇÚCAR;KG;1;4.79;7;33,5;6\r\n");
        in.close();
        const auto run = [](const QStringList &arguments, QString *out = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("DISPLAY"); // headless: no window, no display needed
            env.remove("QT_QPA_PLATFORM");
            p.setProcessEnvironment(env);
            p.start(CAT44_BINARY, arguments);
            p.waitForFinished(30000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QString said;
        QCOMPARE(run({ "catalogo", "importar", csv, "--db", db }, &said), 0);
        QCOMPARE(said, QStringLiteral("2 produtos importados: 2 novos e 0 atualizados.\n"));
        QCOMPARE(run({ "catalogo", "importar", csv, "--db", db }, &said), 0);
        QCOMPARE(said, QStringLiteral("2 produtos importados: 0 novos e 2 atualizados.\n"));

        const QString exported = dir.filePath("saida.csv");
        QCOMPARE(run({ "catalogo", "exportar", "-o", exported, "--db", db }, &said), 0);
        QCOMPARE(said, QStringLiteral("2 produtos exportados.\n"));
        QFile out(exported);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // the mark that spreadsheets read as UTF-8
        QCOMPARE(QString::fromUtf8(bytes.sliced(3)),
            QStringLiteral("Código;Descrição da mercadoria;Und.;Tipo;Vlr.Unitário;%ICMS;"
                           "IVA-ST;Preço final (SEFAZ/SP)\r\n"
                           "7;\"CAFÉ \"\"D'OURO\"\"; 250G\";PCT;0;10,90;18,00;0,00;0,00\r\n"
                           "8;AÇÚCAR;KG;1;4,79;7,00;33,50;6,00\r\n"));

        // Usage errors and a file with problems.
        QCOMPARE(run({ "catalogo", "exportar", "--db", db }, &said), 2);
        QVERIFY2(said.contains("-o"), qPrintable(said));
        QCOMPARE(run({ "catalogo", "importar", dir.filePath("nada.csv"), "--db", db }, &said), 1);
        QVERIFY2(said.startsWith("Falha na abertura do arquivo!"), qPrintable(said));
    }
};

QTEST_MAIN(tst_Catalog)
#include "tst_catalog.moc"
