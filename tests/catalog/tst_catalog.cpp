#include "../controls/lookup/LookupWindowFixture.h"
#include "CatalogDatabase.h"
#include "CatalogEditorModel.h"
#include "CatalogTestConnections.h"
#include "ClerkKeyboard.h"
#include "OrvGrade1.h"
#include "ProductCatalog.h"
#include "ScriptedDeskDialogs.h"
#include "frmCatalogo.h"
#include "frmOrvBuscaGrade.h"

#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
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
        QTest::newRow("a shorter wait")
            << "postgresql://ana:segredo@db.exemplo/loja?connect_timeout=2" << true
            << "postgresql://ana@db.exemplo:5432/loja?connect_timeout=2";
        QTest::newRow("a wait that is no number")
            << "postgresql://ana@db.exemplo/loja?connect_timeout=x" << false
            << "Conexão inválida: connect_timeout deve ser um número de segundos de 1 a 600";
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
        const OrvGrade1Model &grid = window.Grade()->model();
        QCOMPARE(grid.Rows(), 16);
        QCOMPARE(grid.TextMatrix(1, CatalogEditorModel::Descricao),
            QStringLiteral("AÇÚCAR CRISTAL 1KG"));
        QCOMPARE(grid.TextMatrix(1, CatalogEditorModel::Unitario), QStringLiteral("4,79"));

        // By the beginning of the description: two coffees, the second chosen. The list shows
        // the numbers as the fields do, and is no wider than its columns.
        OrvBusca1 *busca = window.Busca();
        busca->Text1()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(busca->Text1()->hasFocus());
        QStringList listed;
        QStringList prices;
        int listWidth = 0;
        int columnsWidth = 0;
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *shown) {
            for (int row = 1; row < shown->grid().Rows(); ++row) {
                listed << shown->grid().TextMatrix(row, 0);
                prices << shown->grid().TextMatrix(row, 3) + u' '
                        + shown->grid().TextMatrix(row, 4);
            }
            listWidth = shown->width();
            columnsWidth = shown->Grade()->horizontalHeader()->length();
            QTest::keyClick(shown->Grade(), Qt::Key_Down);
            QTest::keyClick(shown->Grade(), Qt::Key_Return);
        });
        LookupWindow::type(busca->Text1(), QStringLiteral("caf"), true);
        QCOMPARE(
            listed, QStringList({ "CAFÉ D'OURO EXTRAFORTE 250G", "CAFÉ TORRADO E MOÍDO 500G" }));
        QCOMPARE(prices, QStringList({ "10,90 18,00", "18,45 18,00" }));
        QVERIFY2(listWidth <= columnsWidth + 1, qPrintable(QString::number(listWidth)));
        QCOMPARE(busca->Text(), QStringLiteral("CAFÉ TORRADO E MOÍDO 500G"));
        QCOMPARE(grid.TextMatrix(grid.Row(), CatalogEditorModel::Codigo), QStringLiteral("4"));

        // By the code (the window is active again once the list has gone).
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        busca->txtID()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(busca->txtID()->hasFocus());
        busca->txtID()->selectAll();
        LookupWindow::type(busca->txtID(), QStringLiteral("6"), true);
        QCOMPARE(busca->Text(), QStringLiteral("FEIJÃO CARIOCA 1KG"));
        QCOMPARE(grid.TextMatrix(grid.Row(), CatalogEditorModel::Codigo), QStringLiteral("6"));
        QCOMPARE(host.messages, QStringList());
    }

    void editorAddsChangesAndDeletes_data() { TestDatabases::addRows(); }
    void editorAddsChangesAndDeletes()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        DesktopRecordingHost host;
        frmCatalogo window(db, &host);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ProductCatalog catalog(db);

        // Incluir: a new row, the edit on its code; the clerk types the product.
        QTest::mouseClick(window.button("cmdIncluir"), Qt::LeftButton);
        QTRY_VERIFY(window.Grade()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == window.Grade());
        const OrvGrade1Model &grid = window.Grade()->model();
        QCOMPARE(grid.Row(), 16);
        for (const QString &cell : { QStringLiteral("99"), QStringLiteral("CHÁ MATE; \"LEÃO\""),
                 QStringLiteral("CX"), QStringLiteral("1"), QStringLiteral("12,5"),
                 QStringLiteral("18"), QStringLiteral("0"), QStringLiteral("15") }) {
            QVERIFY(clerkTypes(cell));
            QVERIFY(clerkKey(Qt::Key_Return));
        }
        QVERIFY(window.editor().isDirty());
        QCOMPARE(grid.TextMatrix(16, CatalogEditorModel::Unitario), QStringLiteral("12,50"));

        // A change to an existing product: its description.
        window.Grade()->model().grid().setCurrentCell(1, CatalogEditorModel::Descricao);
        window.Grade()->setFocus();
        QVERIFY(clerkTypes(QStringLiteral("AÇÚCAR REFINADO 1KG")));
        QVERIFY(clerkKey(Qt::Key_Return));

        // Gravar (Ctrl+S here): both stored as typed.
        QVERIFY(clerkKey(Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(host.messages, QStringList());
        QVERIFY(!window.editor().isDirty());
        const auto cha = catalog.find("99");
        QVERIFY(cha.ok() && cha->has_value());
        QCOMPARE((*cha)->descricao, QStringLiteral("CHÁ MATE; \"LEÃO\""));
        QCOMPARE((*cha)->unitario, QStringLiteral("12.50"));
        QCOMPARE((*cha)->tipo, QStringLiteral("1"));
        QCOMPARE((*cha)->precoFinal, QStringLiteral("15.00"));
        QCOMPARE((*catalog.find("1"))->descricao, QStringLiteral("AÇÚCAR REFINADO 1KG"));

        // Excluir asks first: No keeps it, Yes removes it at the next save.
        window.Grade()->model().grid().setCurrentCell(2, CatalogEditorModel::Codigo);
        host.answers = { false };
        QTest::mouseClick(window.button("cmdExcluir"), Qt::LeftButton);
        QCOMPARE(host.questions.size(), 1);
        QVERIFY2(host.questions.last().startsWith(QStringLiteral("Excluir o produto 2 (ARROZ")),
            qPrintable(host.questions.last()));
        QVERIFY(!window.editor().isDirty());
        host.answers = { true };
        QTest::mouseClick(window.button("cmdExcluir"), Qt::LeftButton);
        QVERIFY(window.editor().isDirty());
        QVERIFY((*catalog.find("2")).has_value()); // not before the save
        QTest::mouseClick(window.button("cmdGravar"), Qt::LeftButton);
        QVERIFY(!(*catalog.find("2")).has_value());
        QCOMPARE(database.rowCount("produto"), 15);
    }

    void editorImportsAndExportsCsv_data() { TestDatabases::addRows(); }
    void editorImportsAndExportsCsv()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        QTemporaryDir dir;
        const QString csv = dir.filePath("produtos.csv");
        QFile in(csv);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("Codigo;Descricao;Unidade;Tipo;Unitario;PerICMS;PerIVA;PrecoFinal\n"
                 "1;AÇÚCAR DEMERARA 1KG;KG;0;6,10;7;0;0\n"
                 "50;MEL 300G;UN;0;22;18;0;0\n");
        in.close();
        DesktopRecordingHost host;
        ScriptedDeskDialogs files;
        files.open = csv;
        files.save = dir.filePath("saida.csv");
        frmCatalogo window(db, &host, &files);
        window.show();
        QTest::mouseClick(window.button("cmdImportar"), Qt::LeftButton);
        QCOMPARE(host.messages, QStringList({ "2 produtos importados: 1 novo e 1 atualizado." }));
        const OrvGrade1Model &grid = window.Grade()->model();
        QCOMPARE(grid.Rows(), 17); // read again
        QCOMPARE(grid.TextMatrix(1, CatalogEditorModel::Descricao),
            QStringLiteral("AÇÚCAR DEMERARA 1KG"));

        QTest::mouseClick(window.button("cmdExportar"), Qt::LeftButton);
        QCOMPARE(host.messages.last(), QStringLiteral("16 produtos exportados."));
        QVERIFY(QFileInfo(files.save).size() > 0);

        // A file with problems: every one listed, nothing imported.
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("Codigo;Descricao;Unidade;Tipo;Unitario;PerICMS;PerIVA;PrecoFinal\n"
                 "60;X;UNIDADE;0;1;1;0;0\n");
        in.close();
        QTest::mouseClick(window.button("cmdImportar"), Qt::LeftButton);
        QCOMPARE(files.problems.size(), 1);
        QVERIFY2(files.problems.front().contains("Linha 2, coluna Unidade"),
            qPrintable(files.problems.front()));
        QCOMPARE(database.rowCount("produto"), 16);
    }

    void editorAsksBeforeClosingWithUnsavedChanges_data() { TestDatabases::addRows(); }
    void editorAsksBeforeClosingWithUnsavedChanges()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        DesktopRecordingHost host;
        frmCatalogo window(db, &host);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Grade()->model().grid().setCurrentCell(3, CatalogEditorModel::Unitario);
        window.Grade()->setFocus();
        QVERIFY(clerkTypes(QStringLiteral("33")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(window.Grade()->model().TextMatrix(3, CatalogEditorModel::Unitario),
            QStringLiteral("33,00"));

        // Not saved, not closed without a second word.
        host.answers = { false, false };
        QVERIFY(!window.close());
        QCOMPARE(host.questions,
            QStringList({ "Há alterações não gravadas no catálogo. Gravar antes de fechar?",
                "Fechar sem gravar? As alterações serão perdidas." }));
        QVERIFY(window.isVisible());

        // Meanwhile another clerk saved the same product: the save is refused with the other's
        // values, and the window stays open with the change.
        CatalogTestConnections::Second other(database);
        ProductCatalog theirs(other.connection());
        CatalogProduct azeite = **theirs.find("3");
        azeite.unitario = QStringLiteral("35,00");
        QVERIFY(theirs.save(azeite).ok());
        host.answers = { true };
        QVERIFY(!window.close());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY2(host.messages.last().contains(QStringLiteral("Vlr.Unitário: 35,00")),
            qPrintable(host.messages.last()));
        QVERIFY(window.editor().isDirty());

        // Read again, changed again, saved on the way out.
        QVERIFY(window.reloadGrid());
        window.Grade()->model().grid().setCurrentCell(3, CatalogEditorModel::Unitario);
        window.Grade()->setFocus();
        QVERIFY(clerkTypes(QStringLiteral("34")));
        QVERIFY(clerkKey(Qt::Key_Return));
        host.answers = { true };
        QVERIFY(window.close());
        QCOMPARE((*theirs.find("3"))->unitario, QStringLiteral("34.00"));
    }

    void editorKeepsItsChangesWhenTheConnectionIsLost()
    {
        CAT44_OPEN_TEST_DATABASE_OF(database, QStringLiteral("QPSQL"));
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        // The clerk's own session, which the server ends below.
        CatalogTestConnections::Second clerk(database);
        QSqlDatabase clerkDb = clerk.connection();
        DesktopRecordingHost host;
        frmCatalogo window(clerkDb, &host);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Grade()->model().grid().setCurrentCell(3, CatalogEditorModel::Unitario);
        window.Grade()->setFocus();
        QVERIFY(clerkTypes(QStringLiteral("33")));
        QVERIFY(clerkKey(Qt::Key_Return));

        // The session ends and the server cannot be reached for now.
        QVERIFY(CatalogTestConnections::endSession(clerkDb, db));
        const int port = clerkDb.port();
        clerkDb.setPort(1);
        QTest::mouseClick(window.button("cmdGravar"), Qt::LeftButton);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY2(host.messages.front().startsWith(
                     QStringLiteral("A conexão com o catálogo foi perdida e não pôde ser refeita")),
            qPrintable(host.messages.front()));
        // Nothing typed is lost: the change is still there, still to be saved.
        QVERIFY(window.editor().isDirty());
        QCOMPARE(window.Grade()->model().TextMatrix(3, CatalogEditorModel::Unitario),
            QStringLiteral("33,00"));
        QCOMPARE((*ProductCatalog(db).find("3"))->unitario, QStringLiteral("32.50"));

        // The server answers again: the next Gravar saves it.
        clerkDb.setPort(port);
        QTest::mouseClick(window.button("cmdGravar"), Qt::LeftButton);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(!window.editor().isDirty());
        QCOMPARE((*ProductCatalog(db).find("3"))->unitario, QStringLiteral("33.00"));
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
