#include "../sql/TestDatabases.h"
#include "CatalogDatabase.h"
#include "CatalogSchema.h"
#include "CatalogTestConnections.h"
#include "FirmRegistry.h"
#include "ProductCatalog.h"
#include "ProductCsv.h"

#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace {

/// The table of the first releases, with rows written as they wrote them (REAL values).
bool createVersionOne(TestDatabases::TestDatabase &test)
{
    return test.exec(QStringLiteral(
               "CREATE TABLE produto (codigo INTEGER PRIMARY KEY, descricao VARCHAR(60) NOT "
               "NULL, unidade VARCHAR(6), unitario NUMERIC(14,2), icms NUMERIC(5,2))"))
        && test.insertRows(QStringLiteral("produto"),
            { "codigo", "descricao", "unidade", "unitario", "icms" },
            { { 1, QStringLiteral("AÇÚCAR CRISTAL 1KG"), "KG", 4.79, 7.0 },
                { 5, QStringLiteral("CAFÉ D'OURO EXTRAFORTE 250G"), "PCT", 10.9, 18.0 } });
}

CatalogProduct product(const QString &codigo, const QString &descricao)
{
    CatalogProduct p;
    p.codigo = codigo;
    p.descricao = descricao;
    p.unidade = QStringLiteral("UN");
    p.tipo = QStringLiteral("1");
    p.unitario = QStringLiteral("10,90");
    p.icms = QStringLiteral("18,00");
    p.ivaSt = QStringLiteral("0");
    p.precoFinal = QStringLiteral("1.234,5");
    return p;
}

} // namespace

class tst_CatalogDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("grid form") << "1.234,56"
                                   << "1234.56";
        QTest::newRow("stored form") << "4.79"
                                     << "4.79";
        QTest::newRow("rounded half away") << "4,795"
                                           << "4.80";
        QTest::newRow("negative") << "-0,5"
                                  << "-0.50";
        QTest::newRow("blank is zero") << " "
                                       << "0.00";
        QTest::newRow("grouped thousands") << "1.234"
                                           << "1234.00";
        QTest::newRow("word") << "abc"
                              << "";
        QTest::newRow("two commas") << "1,2,3"
                                    << "";
    }
    void storedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(CatalogProduct::storedNumber(text), stored);
        if (!stored.isEmpty())
            QCOMPARE(CatalogProduct::storedNumber(CatalogProduct::displayNumber(stored)), stored);
    }

    void emptyDatabaseGetsTheTables_data() { TestDatabases::addRows(); }
    void emptyDatabaseGetsTheTables()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QCOMPARE(*CatalogSchema::versionOf(db), 0);
        const Result<void> prepared = CatalogSchema::prepare(db);
        QVERIFY2(prepared.ok(), qPrintable(prepared.message()));
        QCOMPARE(*CatalogSchema::versionOf(db), CatalogSchema::CurrentVersion);
        QCOMPARE(test.rowCount("produto"), 0);
        QCOMPARE(test.rowCount("estabelecimento"), 0);
        QVERIFY(CatalogSchema::prepare(db).ok()); // a second time: nothing to do
        QCOMPARE(test.rowCount("catalogo_versao"), 1);
    }

    void sampleCatalogueIsUpgraded_data() { TestDatabases::addRows(); }
    void sampleCatalogueIsUpgraded()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QVERIFY2(createVersionOne(test), qPrintable(test.lastError()));
        QSqlDatabase db = test.connection();
        QCOMPARE(*CatalogSchema::versionOf(db), 1);
        const Result<void> prepared = CatalogSchema::prepare(db);
        QVERIFY2(prepared.ok(), qPrintable(prepared.message()));
        QCOMPARE(*CatalogSchema::versionOf(db), CatalogSchema::CurrentVersion);

        ProductCatalog catalog(db);
        const auto all = catalog.all();
        QVERIFY2(all.ok(), qPrintable(all.message()));
        QCOMPARE(all->size(), 2);
        const CatalogProduct cafe = all->at(1);
        QCOMPARE(cafe.codigo, QStringLiteral("5"));
        QCOMPARE(cafe.descricao, QStringLiteral("CAFÉ D'OURO EXTRAFORTE 250G"));
        QCOMPARE(cafe.unitario, QStringLiteral("10.90"));
        QCOMPARE(cafe.icms, QStringLiteral("18.00"));
        QCOMPARE(all->at(0).unitario, QStringLiteral("4.79"));
        QCOMPARE(cafe.version, 1);
        // Kept as text: SQLite gives back what was stored, never a binary double.
        QSqlQuery type(db);
        if (!test.isPostgres()) {
            QVERIFY(type.exec("SELECT typeof(unitario) FROM produto WHERE codigo = '1'"));
            QVERIFY(type.next());
            QCOMPARE(type.value(0).toString(), QStringLiteral("text"));
        }
        QCOMPARE(test.rowCount("produto_v1"), -1); // the old table is gone
    }

    void foreignDatabaseIsRefusedUnchanged_data() { TestDatabases::addRows(); }
    void foreignDatabaseIsRefusedUnchanged()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QVERIFY(test.exec("CREATE TABLE clientes (nome VARCHAR(40))"));
        QVERIFY(test.exec("INSERT INTO clientes (nome) VALUES ('Ana')"));
        QSqlDatabase db = test.connection();
        const Result<void> prepared = CatalogSchema::prepare(db);
        QVERIFY(!prepared.ok());
        QVERIFY2(prepared.message().contains(QStringLiteral("não é um catálogo do cat44")),
            qPrintable(prepared.message()));
        QCOMPARE(test.rowCount("clientes"), 1);
        QCOMPARE(test.rowCount("catalogo_versao"), -1);
        QCOMPARE(test.rowCount("produto"), -1);

        // A catalogue of a newer program is not touched either.
        QVERIFY(test.exec("CREATE TABLE catalogo_versao (versao INTEGER NOT NULL)"));
        QVERIFY(test.exec("INSERT INTO catalogo_versao (versao) VALUES (99)"));
        const Result<void> newer = CatalogSchema::prepare(db);
        QVERIFY(!newer.ok());
        QVERIFY2(
            newer.message().contains(QStringLiteral("versão 99")), qPrintable(newer.message()));
        QCOMPARE(test.rowCount("produto"), -1);
    }

    void textsAreStoredAndFoundAsTyped_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("search"); // a start of the description, as typed
        const struct
        {
            const char *name;
            const char *codigo;
            const char *descricao;
            const char *search;
        } rows[] = {
            { "quotes", "A'1\"", "D'OURO \"EXTRA\" 250G", "d'ouro \"e" },
            { "semicolon and keywords", "X; DROP TABLE produto; --",
                "SELECT * FROM produto; DELETE FROM produto", "select * from produto;" },
            { "accents in lower case", "ção-1", "café moído", "CAFÉ MO" },
            { "wildcards", "100%", "100% _ALGODÃO", "100% _" },
            { "backslash", "C:\\1", "BARRA \\ INVERTIDA", "barra \\" },
        };
        for (const char *driver : { "QSQLITE", "QPSQL" }) {
            for (const auto &row : rows) {
                QTest::addRow("%s: %s", driver[1] == 'S' ? "sqlite" : "postgresql", row.name)
                    << QString::fromLatin1(driver) << QString::fromUtf8(row.codigo)
                    << QString::fromUtf8(row.descricao) << QString::fromUtf8(row.search);
            }
        }
    }
    void textsAreStoredAndFoundAsTyped()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, search);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        ProductCatalog catalog(db);
        QVERIFY(catalog.save(product(QStringLiteral("OUTRO"), QStringLiteral("100 ALGODAO"))).ok());
        const auto saved = catalog.save(product(codigo, descricao));
        QVERIFY2(saved.ok(), qPrintable(saved.message()));
        const auto found = catalog.find(codigo);
        QVERIFY2(found.ok(), qPrintable(found.message()));
        QVERIFY(found->has_value());
        QCOMPARE((*found)->descricao, descricao);
        QCOMPARE((*found)->unitario, QStringLiteral("10.90"));
        QCOMPARE((*found)->precoFinal, QStringLiteral("1234.50"));
        const auto started = catalog.withDescriptionStart(search);
        QVERIFY2(started.ok(), qPrintable(started.message()));
        QCOMPARE(started->size(), 1);
        QCOMPARE(started->front().codigo, codigo);
        QCOMPARE(test.rowCount("produto"), 2);
    }

    void secondSaveOfTheSameProductIsRefused_data() { TestDatabases::addRows(); }
    void secondSaveOfTheSameProductIsRefused()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        CatalogTestConnections::Second other(test);
        QVERIFY(other.connection().isOpen());
        ProductCatalog ana(db);
        ProductCatalog bia(other.connection());
        const auto first = ana.save(product("7", "FEIJÃO CARIOCA 1KG"));
        QVERIFY2(first.ok(), qPrintable(first.message()));
        QCOMPARE(first->version, 1);

        // Both open the product; Ana saves first.
        CatalogProduct anas = **ana.find("7");
        CatalogProduct bias = **bia.find("7");
        anas.unitario = QStringLiteral("8,39");
        bias.unitario = QStringLiteral("9,99");
        bias.descricao = QStringLiteral("FEIJÃO PRETO");
        const auto saved = ana.save(anas);
        QVERIFY2(saved.ok(), qPrintable(saved.message()));
        QCOMPARE(saved->version, 2);
        // Bia's next lookup finds Ana's change.
        QCOMPARE(bia.withDescriptionStart("FEIJÃO C")->front().unitario, QStringLiteral("8.39"));

        const auto refused = bia.save(bias);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message().contains(QStringLiteral("alterado por outra pessoa")),
            qPrintable(refused.message()));
        QVERIFY2(refused.message().contains(QStringLiteral("Vlr.Unitário: 8,39")),
            qPrintable(refused.message()));
        QCOMPARE((*ana.find("7"))->unitario, QStringLiteral("8.39"));
        QCOMPARE((*ana.find("7"))->descricao, QStringLiteral("FEIJÃO CARIOCA 1KG"));

        // A delete of the old version is refused too; a new code taken meanwhile is no add.
        QVERIFY(!bia.remove(bias).ok());
        QVERIFY(!bia.save(product("7", "OUTRO FEIJÃO")).ok());
        // Ana deletes it: Bia's change of the deleted product says so.
        QVERIFY(ana.remove(*saved).ok());
        const auto gone = bia.save(bias);
        QVERIFY(!gone.ok());
        QVERIFY2(gone.message().contains(QStringLiteral("excluído")), qPrintable(gone.message()));
        QCOMPARE(test.rowCount("produto"), 0);
    }

    void storeAddsAndUpdatesAllOrNothing_data() { TestDatabases::addRows(); }
    void storeAddsAndUpdatesAllOrNothing()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        ProductCatalog catalog(db);
        QVERIFY(catalog.save(product("1", "ARROZ")).ok());
        CatalogProduct arroz = product("1", "ARROZ TIPO 1");
        arroz.version = 0; // an import does not know the version: the file's values win
        const auto count = catalog.store({ arroz, product("2", "FEIJÃO"), product("3", "SAL") });
        QVERIFY2(count.ok(), qPrintable(count.message()));
        QCOMPARE(count->added, 2);
        QCOMPARE(count->updated, 1);
        QCOMPARE((*catalog.find("1"))->descricao, QStringLiteral("ARROZ TIPO 1"));
        QCOMPARE((*catalog.find("1"))->version, 2);

        CatalogProduct bad = product("5", "ÓLEO");
        bad.unidade = QStringLiteral("LITRO");
        const auto refused = catalog.store({ product("4", "AÇÚCAR"), bad });
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message(),
            QStringLiteral("O produto 5 não foi gravado: a unidade tem mais de 3 caracteres."));
        QCOMPARE(test.rowCount("produto"), 3);
    }

    void lostConnectionIsAMessageAndALaterSaveRetries()
    {
        CAT44_OPEN_TEST_DATABASE_OF(test, QStringLiteral("QPSQL"));
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        CatalogTestConnections::Second clerk(test);
        QSqlDatabase clerkDb = clerk.connection();
        ProductCatalog catalog(clerkDb);
        QVERIFY(catalog.save(product("1", "ARROZ")).ok());

        // The server ends the clerk's session and cannot be reached again for now.
        QVERIFY(CatalogTestConnections::endSession(clerkDb, db));
        const int port = clerkDb.port();
        clerkDb.setPort(1);
        CatalogProduct feijao = product("2", "FEIJÃO");
        const auto lost = catalog.save(feijao);
        QVERIFY(!lost.ok());
        QVERIFY2(lost.message().startsWith(
                     QStringLiteral("A conexão com o catálogo foi perdida e não pôde ser refeita")),
            qPrintable(lost.message()));
        // Later the server answers: the same save goes through on a new connection.
        clerkDb.setPort(port);
        const auto retried = catalog.save(feijao);
        QVERIFY2(retried.ok(), qPrintable(retried.message()));
        // A session ended while the server is up: the next operation reconnects by itself.
        QVERIFY(CatalogTestConnections::endSession(clerkDb, db));
        const auto found = catalog.find("2");
        QVERIFY2(found.ok(), qPrintable(found.message()));
        QVERIFY(found->has_value());
        QCOMPARE(test.rowCount("produto"), 2);
    }

    void csvRoundTripKeepsAccentsAndQuotes_data() { TestDatabases::addRows(); }
    void csvRoundTripKeepsAccentsAndQuotes()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        ProductCatalog catalog(db);
        CatalogProduct quoted = product("A\"1", "CAFÉ \"D'OURO\"; EXTRAFORTE");
        quoted.unidade = QStringLiteral("PÇT");
        quoted.tipo = QStringLiteral("2");
        quoted.ivaSt = QStringLiteral("33,5");
        CatalogProduct formula = product("=1+1", "-AÇÚCAR");
        formula.unitario = QStringLiteral("1.234.567,89");
        QVERIFY(catalog.store({ quoted, formula, product("3", "SAL") }).ok());

        QTemporaryDir dir;
        const QString path = dir.filePath("produtos.csv");
        const auto exported = ProductCsv::exportFile(catalog, path);
        QVERIFY2(exported.ok(), qPrintable(exported.message()));
        QCOMPARE(*exported, 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "Código;Descrição da mercadoria;Und.;Tipo;"
                                 "Vlr.Unitário;%ICMS;IVA-ST;Preço final (SEFAZ/SP)\r\n"));

        // Into an empty catalogue: the same products; into this one: all updated.
        QVERIFY(test.exec("DELETE FROM produto"));
        const auto added = ProductCsv::importFile(catalog, path);
        QVERIFY2(added.ok(), qPrintable(added.message()));
        QCOMPARE(added->added, 3);
        const auto updated = ProductCsv::importFile(catalog, path);
        QCOMPARE(updated->updated, 3);
        QCOMPARE(ProductCsv::importSummary(*updated),
            QStringLiteral("3 produtos importados: 0 novos e 3 atualizados."));
        const auto back = catalog.find(quoted.codigo);
        QVERIFY(back.ok() && back->has_value());
        QCOMPARE((*back)->descricao, quoted.descricao);
        QCOMPARE((*back)->unidade, quoted.unidade);
        QCOMPARE((*back)->tipo, quoted.tipo);
        QCOMPARE((*back)->ivaSt, QStringLiteral("33.50"));
        const auto formulaBack = catalog.find("=1+1");
        QVERIFY(formulaBack.ok() && formulaBack->has_value());
        QCOMPARE((*formulaBack)->descricao, QStringLiteral("-AÇÚCAR"));
        QCOMPARE((*formulaBack)->unitario, QStringLiteral("1234567.89"));
    }

    void csvImportIsAllOrNothing_data() { TestDatabases::addRows(); }
    void csvImportIsAllOrNothing()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        ProductCatalog catalog(db);
        QVERIFY(catalog.save(product("1", "ARROZ")).ok());
        QTemporaryDir dir;
        const QString path = dir.filePath("produtos.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Codigo;Descricao;Unidade;Tipo;Unitario;PerICMS;PerIVA;PrecoFinal\n"
                   "1;ARROZ NOVO;KG;0;5,00;7;0;0\n"
                   "2;FEIJÃO;KG;0;abc;7;0;0\n"
                   "3;SAL;LITRO;0;1;7;0;0\n"
                   "1;ARROZ REPETIDO;KG;0;5;7;0;0\n");
        file.close();
        const auto refused = ProductCsv::importFile(catalog, path);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message(),
            QStringLiteral("O arquivo CSV tem 2 erros e não foi importado:\r"
                           "Linha 3, coluna Unitario, valor \"abc\": esperado um número "
                           "(1.234,56 ou 1234.56).\r"
                           "Linha 4, coluna Unidade, valor \"LITRO\": esperado um texto de até "
                           "3 caracteres."));
        QCOMPARE((*catalog.find("1"))->descricao, QStringLiteral("ARROZ"));
        QCOMPARE(test.rowCount("produto"), 1);

        // The file's own rules first, then the catalogue's: each code once.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Codigo;Descricao;Unidade;Tipo;Unitario;PerICMS;PerIVA;PrecoFinal;Quantidade\n"
                   "1;ARROZ NOVO;KG;0;5,00;7;0;0;3\n"
                   "1;ARROZ REPETIDO;KG;0;5;7;0;0;4\n");
        file.close();
        const auto repeated = ProductCsv::importFile(catalog, path);
        QVERIFY(!repeated.ok());
        QCOMPARE(repeated.message(),
            QStringLiteral("O arquivo CSV tem 1 erro e não foi importado:\r"
                           "Linha 3, coluna Código, valor \"1\": esperado um código que não se "
                           "repete (já veio na linha 2)."));
        QCOMPARE(test.rowCount("produto"), 1);
    }

    void firmsAreRemembered_data() { TestDatabases::addRows(); }
    void firmsAreRemembered()
    {
        CAT44_OPEN_TEST_DATABASE(test);
        QSqlDatabase db = test.connection();
        QVERIFY(CatalogSchema::prepare(db).ok());
        FirmRegistry firms(db);
        const CatalogFirm loja { "12.ABC.345/01DE-35", "110.042.490.114", "LOJA D'ESQUINA; LTDA",
            "/tmp/estoque.txt", "2026-02-01T10:00:00Z" };
        QVERIFY(firms.remember(loja).ok());
        QVERIFY(firms.remember({ "11222333000181", "", "ATACADO", "/tmp/a.txt", "x" }).ok());
        auto found = firms.find("12abc34501de35");
        QVERIFY2(found.ok(), qPrintable(found.message()));
        QVERIFY(found->has_value());
        QCOMPARE((*found)->cnpj, QStringLiteral("12ABC34501DE35"));
        QCOMPARE((*found)->nome, loja.nome);
        QCOMPARE((*found)->lastFile, loja.lastFile);

        CatalogFirm moved = loja;
        moved.lastFile = QStringLiteral("/tmp/estoque-2.txt");
        QVERIFY(firms.remember(moved).ok());
        QCOMPARE((*firms.find(loja.cnpj))->lastFile, moved.lastFile);
        QCOMPARE(firms.all()->size(), 2);
        QCOMPARE(firms.all()->front().nome, QStringLiteral("ATACADO"));
        QVERIFY(!(*firms.find("99999999000199")).has_value());
        QVERIFY(!firms.remember({ "123", "", "CURTO", "", "" }).ok());
    }

    void defaultCatalogueMovesToTheProgramsFolder()
    {
        QCoreApplication::setApplicationName(QStringLiteral("cat44"));
        const QString path = CatalogDatabase::defaultPath();
        const QString legacy = CatalogDatabase::legacyDefaultPath();
        QVERIFY(path != legacy);
        QVERIFY(path.contains(QStringLiteral("/cat44/")));
        QFile::remove(path);
        QDir().mkpath(QFileInfo(legacy).absolutePath());
        QFile::remove(legacy);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "legacy");
            db.setDatabaseName(legacy);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("CREATE TABLE produto (codigo INTEGER PRIMARY KEY, descricao "
                               "VARCHAR(60) NOT NULL, unidade VARCHAR(6), unitario NUMERIC(14,2), "
                               "icms NUMERIC(5,2))"));
            QVERIFY(query.exec("INSERT INTO produto VALUES (42, 'MEU PRODUTO', 'UN', 4.79, 7)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("legacy");

        const auto target = CatalogDatabase::parse(QString());
        QVERIFY(target.ok());
        QVERIFY(target->defaultFile);
        QCOMPARE(target->description(), path);
        {
            const auto db = CatalogDatabase::open(*target, "moved");
            QVERIFY2(db.ok(), qPrintable(db.message()));
            ProductCatalog catalog(*db);
            const auto all = catalog.all();
            QCOMPARE(all->size(), 1); // the clerk's catalogue, not a new sample
            QCOMPARE(all->front().unitario, QStringLiteral("4.79"));
        }
        QSqlDatabase::removeDatabase("moved");
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(legacy));

        // A file of that name that is no catalogue is someone else's: it stays where it is.
        QFile::remove(path);
        QFile other(legacy);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not a database");
        other.close();
        {
            const auto db = CatalogDatabase::open(*target, "fresh");
            QVERIFY2(db.ok(), qPrintable(db.message()));
            QCOMPARE(ProductCatalog(*db).all()->size(), 15); // a new one, with the sample
        }
        QSqlDatabase::removeDatabase("fresh");
        QVERIFY(QFileInfo::exists(legacy));
        QFile::remove(legacy);
    }

    void fileThatIsNoCatalogueIsRefusedUnchanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("outro.sqlite");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE notas (n INTEGER)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const auto target = CatalogDatabase::parse(path);
        QVERIFY(target.ok());
        {
            const auto db = CatalogDatabase::open(*target, "refused");
            QVERIFY(!db.ok());
            QCOMPARE(db.message(),
                QStringLiteral("Não foi possível abrir o banco de dados %1: o banco de dados não "
                               "é um catálogo do cat44 (ele tem outras tabelas e nenhuma tabela "
                               "catalogo_versao); nada foi alterado nele")
                    .arg(path));
        }
        QSqlDatabase::removeDatabase("refused");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(tst_CatalogDatabase)
#include "tst_catalogdatabase.moc"
