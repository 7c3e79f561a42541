// The main window with a catalogue: the product lookup above the grid, a known code typed
// into Código, the firms, "Itens > Gravar no catálogo", the catalogue of the command line or
// the one remembered, "Arquivo > Catálogo…", and a window without a catalogue (none reachable,
// or a server that does not answer). Real widgets and keys, on SQLite and PostgreSQL alike.

#include "../catalog/CatalogTestConnections.h"
#include "../controls/lookup/LookupWindowFixture.h"
#include "Cat44CatalogLink.h"
#include "Cat44MainWindow.h"
#include "Cat44WindowModel.h"
#include "CatalogDatabase.h"
#include "CatalogItemFill.h"
#include "ClerkKeyboard.h"
#include "FirmRegistry.h"
#include "ProductCatalog.h"
#include "ScriptedDeskDialogs.h"
#include "StockColumn.h"
#include "frmCat44.h"
#include "frmOrvBuscaGrade.h"

#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Window
{
    explicit Window(TestDatabases::TestDatabase &database)
    {
        window = std::make_unique<Cat44MainWindow>(
            host, std::make_unique<ScriptedDeskDialogs>(), dir.path());
        window->form().setCheckBeforeWriting(false);
        QSqlDatabase db = database.connection();
        ok = CatalogDatabase::createSample(db).ok();
        window->catalog().use(db);
    }
    bool activate()
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }
    OrvGrade1Model &grade() { return window->form().model().Grade(); }
    QString cell(int row, StockColumn c) { return grade().TextMatrix(row, stockColumnName(c)); }
    int column(StockColumn c) { return grade().BuscaColuna(stockColumnName(c)); }

    QTemporaryDir dir;
    DesktopRecordingHost host;
    std::unique_ptr<Cat44MainWindow> window;
    bool ok = false;
};

const QString ConnectionSetting = QStringLiteral("catalogo/conexao");

/// The connection text a clerk would give for the test's database: its SQLite file, or a
/// postgresql:// URL (with `password` when given). A URL names no schema: PGOPTIONS (read
/// by libpq on each connection, the worker's too) points it at the test's own while alive.
class ConnectionText
{
public:
    explicit ConnectionText(TestDatabases::TestDatabase &test, const QString &password = {})
    {
        const QSqlDatabase db = test.connection();
        if (!test.isPostgres()) {
            text = db.databaseName();
            return;
        }
        text = QStringLiteral("postgresql://%1%2@%3:%4/%5")
                   .arg(db.userName(), password.isEmpty() ? QString() : u':' + password,
                       db.hostName(), QString::number(db.port()), db.databaseName());
        m_options = true;
        qputenv("PGOPTIONS",
            QByteArrayLiteral("-csearch_path=")
                + CatalogTestConnections::currentSchema(db).toUtf8());
    }
    ~ConnectionText()
    {
        if (m_options)
            qunsetenv("PGOPTIONS");
    }
    ConnectionText(const ConnectionText &) = delete;
    ConnectionText &operator=(const ConnectionText &) = delete;

    QString text;

private:
    bool m_options = false;
};

/// A main window of its own, with no catalogue yet.
struct BareWindow
{
    BareWindow()
        : window(host, std::make_unique<ScriptedDeskDialogs>(), dir.path())
    {
    }
    /// Waits for the background opening to end; its outcome.
    bool settled(QSignalSpy &spy)
    {
        if (spy.isEmpty() && !spy.wait(20000))
            return false;
        return spy.size() == 1 && spy.front().front().toBool();
    }
    QTemporaryDir dir;
    DesktopRecordingHost host;
    Cat44MainWindow window;
};

} // namespace

class tst_Cat44Catalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The remembered connection goes to a test folder, not the user's settings.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(ConnectionSetting);
    }
    void cleanup() { QSettings().remove(ConnectionSetting); }

    void pickedProductFillsTheRowAndAQuantityValuesIt_data() { TestDatabases::addRows(); }
    void pickedProductFillsTheRowAndAQuantityValuesIt()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        Window w(database);
        QVERIFY(w.ok);
        QVERIFY(w.activate());
        // F4 reaches the lookup from anywhere in the window.
        QVERIFY(clerkKey(Qt::Key_F4));
        OrvBusca1 *produto = w.window->catalog().produto();
        QTRY_VERIFY(produto->Text1()->hasFocus());
        WhenModal<frmOrvBuscaGrade> list([](frmOrvBuscaGrade *shown) {
            QTest::keyClick(shown->Grade(), Qt::Key_Down);
            QTest::keyClick(shown->Grade(), Qt::Key_Return);
        });
        QVERIFY(clerkTypes(QStringLiteral("caf")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QTRY_COMPARE(w.cell(1, StockColumn::Codigo), QStringLiteral("4"));
        QCOMPARE(w.cell(1, StockColumn::Descricao), QStringLiteral("CAFÉ TORRADO E MOÍDO 500G"));
        QCOMPARE(w.cell(1, StockColumn::Unidade), QStringLiteral("PCT"));
        QCOMPARE(w.cell(1, StockColumn::Unitario), QStringLiteral("18,45"));
        QCOMPARE(w.cell(1, StockColumn::PerICMS), QStringLiteral("18,00"));
        QTRY_COMPARE(w.grade().Col(), w.column(StockColumn::Quantidade));
        QCOMPARE(w.grade().Row(), 1);

        // The quantity typed there values the row, as any edit does.
        // The grid has the window's focus (the window is active again once the list went).
        QTRY_VERIFY(w.window->form().Grade()->isAncestorOf(w.window->focusWidget())
            || w.window->focusWidget() == w.window->form().Grade());
        QVERIFY(w.activate());
        QVERIFY(clerkTypes(QStringLiteral("2")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(w.cell(1, StockColumn::Quantidade), QStringLiteral("2,000"));
        QCOMPARE(w.cell(1, StockColumn::Total), QStringLiteral("36,90"));

        // A second pick goes to a new row: row 1 is taken.
        QVERIFY(w.window->catalog().takeProduct(QStringLiteral("6")));
        QCOMPARE(w.cell(2, StockColumn::Descricao), QStringLiteral("FEIJÃO CARIOCA 1KG"));
        QCOMPARE(w.cell(1, StockColumn::Codigo), QStringLiteral("4"));
        QCOMPARE(w.host.messages, QStringList());
    }

    void knownCodeTypedIntoCodigoFillsTheRow_data() { TestDatabases::addRows(); }
    void knownCodeTypedIntoCodigoFillsTheRow()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        Window w(database);
        QVERIFY(w.ok);
        QVERIFY(w.activate());
        w.grade().grid().setCurrentCell(1, w.column(StockColumn::Codigo));
        w.window->form().Grade()->setFocus();
        QVERIFY(clerkTypes(QStringLiteral("999")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(w.cell(1, StockColumn::Descricao), QString()); // unknown: nothing changes

        w.grade().grid().setCurrentCell(1, w.column(StockColumn::Codigo));
        QVERIFY(clerkTypes(QStringLiteral("6")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(w.cell(1, StockColumn::Descricao), QStringLiteral("FEIJÃO CARIOCA 1KG"));
        QCOMPARE(w.cell(1, StockColumn::Unitario), QStringLiteral("8,39"));
        QTRY_COMPARE(w.grade().Col(), w.column(StockColumn::Quantidade));
    }

    void firmsAreRememberedAndFillTheHeader_data() { TestDatabases::addRows(); }
    void firmsAreRememberedAndFillTheHeader()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        Window w(database);
        QVERIFY(w.ok);
        QVERIFY(w.activate());
        FirmRegistry firms(database.connection());
        QVERIFY(
            firms.remember({ "11222333000181", "110042490114", "LOJA D'ESQUINA", "", "" }).ok());
        OrvText *cnpj = w.window->form().field(StockField::CNPJ);
        cnpj->setFocus();
        QTRY_VERIFY(cnpj->hasFocus() || cnpj->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(clerkTypes(QStringLiteral("11222333000181")));
        QVERIFY(clerkKey(Qt::Key_Tab));
        QTRY_COMPARE(
            w.window->form().field(StockField::Nome)->Text(), QStringLiteral("LOJA D'ESQUINA"));
        QCOMPARE(
            w.window->form().field(StockField::Inscricao)->Text(), QStringLiteral("110042490114"));

        // A written file is remembered with its firm.
        w.window->catalog().rememberFirm(w.dir.filePath("estoque.txt"));
        const auto found = firms.find("11222333000181");
        QVERIFY(found.ok() && found->has_value());
        QCOMPARE((*found)->lastFile, w.dir.filePath("estoque.txt"));
    }

    void establishmentsFillTheHeader_data() { TestDatabases::addRows(); }
    void establishmentsFillTheHeader()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        Window w(database);
        QVERIFY(w.ok);
        QVERIFY(w.activate());
        FirmRegistry firms(database.connection());
        QVERIFY(
            firms.remember({ "11222333000181", "110042490114", "LOJA D'ESQUINA", "", "" }).ok());
        QVERIFY(firms.remember({ "12ABC34501DE35", "", "ATACADO ALFA", "/tmp/a.txt", "x" }).ok());

        // The search by name leaves one firm; Enter takes it.
        QStringList shown;
        WhenModal<QDialog> pick([&](QDialog *dialog) {
            auto *filter = dialog->findChild<QLineEdit *>(QStringLiteral("filtro"));
            auto *list = dialog->findChild<QTableWidget *>(QStringLiteral("lista"));
            QTest::keyClicks(filter, QStringLiteral("esq"));
            for (int row = 0; row < list->rowCount(); ++row) {
                if (!list->isRowHidden(row))
                    shown << list->item(row, 2)->text();
            }
            QTest::keyClick(filter, Qt::Key_Return);
        });
        w.window->catalog().actionEstabelecimentos()->trigger();
        QVERIFY(pick.seen);
        QCOMPARE(shown, QStringList({ "LOJA D'ESQUINA" }));
        QCOMPARE(
            w.window->form().field(StockField::Nome)->Text(), QStringLiteral("LOJA D'ESQUINA"));
        QCOMPARE(w.host.questions, QStringList());

        // Over typed values it asks first; No leaves them.
        WhenModal<QDialog> again([](QDialog *dialog) {
            auto *filter = dialog->findChild<QLineEdit *>(QStringLiteral("filtro"));
            QTest::keyClicks(filter, QStringLiteral("12ABC"));
            QTest::keyClick(filter, Qt::Key_Return);
        });
        w.host.answers = { false };
        w.window->catalog().actionEstabelecimentos()->trigger();
        QVERIFY(again.seen);
        QCOMPARE(w.host.questions.size(), 1);
        QCOMPARE(
            w.window->form().field(StockField::Nome)->Text(), QStringLiteral("LOJA D'ESQUINA"));
    }

    void gridProductsAreStoredInTheCatalogue_data() { TestDatabases::addRows(); }
    void gridProductsAreStoredInTheCatalogue()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        Window w(database);
        QVERIFY(w.ok);
        QVERIFY(w.activate());
        OrvGrade1Model &g = w.grade();
        g.setTextMatrix(1, stockColumnName(StockColumn::Codigo), "77");
        g.setTextMatrix(1, stockColumnName(StockColumn::Descricao), "GUARANÁ 2L; \"ZERO\"");
        g.setTextMatrix(1, stockColumnName(StockColumn::Unidade), "UN");
        g.setTextMatrix(1, stockColumnName(StockColumn::Unitario), "7,5");
        w.window->catalog().actionGravarNoCatalogo()->trigger();
        QCOMPARE(w.host.messages, QStringList({ "Catálogo: 1 produto incluído e 0 atualizados." }));
        const auto stored = ProductCatalog(database.connection()).find("77");
        QVERIFY(stored.ok() && stored->has_value());
        QCOMPARE((*stored)->descricao, QStringLiteral("GUARANÁ 2L; \"ZERO\""));
        QCOMPARE((*stored)->unitario, QStringLiteral("7.50"));
    }

    void withoutACatalogueTheWindowWorksAsEver()
    {
        DesktopRecordingHost host;
        Cat44MainWindow window(host, std::make_unique<ScriptedDeskDialogs>(), QDir::tempPath());
        const auto target = CatalogDatabase::parse("postgresql://ana:segredo@127.0.0.1:1/loja");
        QVERIFY(target.ok());
        QVERIFY(!window.catalog().open(*target));
        QVERIFY2(window.statusBar()->currentMessage().startsWith(
                     QStringLiteral("Sem catálogo de produtos: Não foi possível abrir")),
            qPrintable(window.statusBar()->currentMessage()));
        QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("segredo")));
        QVERIFY2(host.messages.isEmpty(), qPrintable(host.messages.join('|'))); // no box on its own
        // The lookup says why when used; the grid is as it always was.
        window.catalog().actionProcurar()->trigger();
        QCOMPARE(host.messages.size(), 1);
        window.form().model().Grade().setTextMatrix(1, 0, QStringLiteral("1"));
        QCOMPARE(window.form().model().Grade().TextMatrix(1, 0), QStringLiteral("1"));
    }

    void lostConnectionPausesTheFillsUntilACommandReachesItAgain()
    {
        CAT44_OPEN_TEST_DATABASE_OF(database, QStringLiteral("QPSQL"));
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        CatalogTestConnections::Second clerk(database);
        QSqlDatabase clerkDb = clerk.connection();
        BareWindow w;
        w.window.catalog().use(clerkDb);
        w.window.show();
        w.window.activateWindow();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        OrvGrade1Model &grade = w.window.form().model().Grade();
        const auto typeCode = [&](int row, const QString &code) {
            grade.grid().setCurrentCell(
                row, grade.BuscaColuna(stockColumnName(StockColumn::Codigo)));
            w.window.form().Grade()->setFocus();
            return clerkTypes(code) && clerkKey(Qt::Key_Return);
        };
        const auto description = [&](int row) {
            return grade.TextMatrix(row, stockColumnName(StockColumn::Descricao));
        };

        // The server ends the clerk's session and cannot be reached for now.
        QVERIFY(CatalogTestConnections::endSession(clerkDb, db));
        const int port = clerkDb.port();
        clerkDb.setPort(1);
        QVERIFY(typeCode(1, QStringLiteral("6")));
        QCOMPARE(description(1), QString()); // the typed code stays, nothing else
        QCOMPARE(grade.TextMatrix(1, stockColumnName(StockColumn::Codigo)), QStringLiteral("6"));
        QVERIFY2(w.window.statusBar()->currentMessage().startsWith(QStringLiteral(
                     "Sem catálogo de produtos: A conexão com o catálogo foi perdida")),
            qPrintable(w.window.statusBar()->currentMessage()));
        QCOMPARE(w.host.messages, QStringList()); // said below, no box while typing

        // The server is back; the fills still wait for a command of the clerk's.
        clerkDb.setPort(port);
        const auto typeAgain = [&](const QString &code) {
            grade.setTextMatrix(1, stockColumnName(StockColumn::Codigo), QString());
            return typeCode(1, code);
        };
        QVERIFY(typeAgain(QStringLiteral("4")));
        QCOMPARE(description(1), QString());
        const int taken = CatalogItemFill::rowFor(grade);
        QVERIFY(w.window.catalog().takeProduct(QStringLiteral("1")));
        QCOMPARE(description(taken), QStringLiteral("AÇÚCAR CRISTAL 1KG"));
        QTRY_COMPARE(grade.Col(), grade.BuscaColuna(stockColumnName(StockColumn::Quantidade)));
        QVERIFY(typeAgain(QStringLiteral("6")));
        QCOMPARE(description(1), QStringLiteral("FEIJÃO CARIOCA 1KG"));
        QCOMPARE(w.host.messages, QStringList());
    }

    void catalogueThatDoesNotAnswerNeverBlocksTheWindow()
    {
        // A server that takes the connection and never answers it, as one behind a dead
        // network route does: libpq waits up to connect_timeout.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        BareWindow w;
        w.window.show();
        QSignalSpy settled(&w.window.catalog(), &Cat44CatalogLink::settled);
        w.window.catalog().connectAtStart(
            QStringLiteral("postgresql://ana:segredo@127.0.0.1:%1/loja?connect_timeout=2")
                .arg(silent.serverPort()));
        // Back at once; the window's events run while the server is waited for.
        QVERIFY(w.window.catalog().isConnecting());
        bool ticked = false;
        QTimer::singleShot(10, &w.window, [&ticked] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, 1000);
        QVERIFY(w.window.catalog().isConnecting());
        QCOMPARE(w.window.statusBar()->currentMessage(), QString());
        // The lookup asked for meanwhile says it is on its way; the grid takes typing.
        w.window.catalog().actionProcurar()->trigger();
        QCOMPARE(w.host.messages.size(), 1);
        QVERIFY(w.host.messages.front().startsWith(QStringLiteral("O catálogo de produtos ainda")));
        w.window.form().model().Grade().setTextMatrix(1, 0, QStringLiteral("1"));

        QVERIFY(!w.settled(settled));
        QVERIFY(!w.window.catalog().isOpen());
        const QString note = w.window.statusBar()->currentMessage();
        QVERIFY2(
            note.startsWith(QStringLiteral("Sem catálogo de produtos: Não foi possível abrir o "
                                           "banco de dados postgresql://ana@127.0.0.1:")),
            qPrintable(note));
        QVERIFY(!note.contains(QStringLiteral("segredo")));
        QCOMPARE(w.host.messages.size(), 1); // the note, and no box of its own
        QCOMPARE(w.window.form().model().Grade().TextMatrix(1, 0), QStringLiteral("1"));
    }

    void commandLineOrRememberedCatalogueOpensAtStart_data() { TestDatabases::addRows(); }
    void commandLineOrRememberedCatalogueOpensAtStart()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        const ConnectionText connection(database);

        // No --db: the connection remembered.
        QSettings().setValue(ConnectionSetting, connection.text);
        {
            BareWindow w;
            w.window.show();
            QSignalSpy settled(&w.window.catalog(), &Cat44CatalogLink::settled);
            w.window.catalog().connectAtStart(std::nullopt);
            QVERIFY(w.settled(settled));
            QVERIFY(w.window.catalog().takeProduct(QStringLiteral("6")));
            QCOMPARE(w.window.form().model().Grade().TextMatrix(
                         1, stockColumnName(StockColumn::Descricao)),
                QStringLiteral("FEIJÃO CARIOCA 1KG"));
        }
        // --db wins over the one remembered.
        QSettings().setValue(ConnectionSetting, QStringLiteral("/nao/existe/catalogo.sqlite"));
        {
            BareWindow w;
            w.window.show();
            QSignalSpy settled(&w.window.catalog(), &Cat44CatalogLink::settled);
            w.window.catalog().connectAtStart(connection.text);
            QVERIFY(w.settled(settled));
            QVERIFY(w.window.catalog().takeProduct(QStringLiteral("4")));
            QCOMPARE(w.host.messages, QStringList());
        }
        // A remembered text that names nothing: the note, at once.
        {
            BareWindow w;
            w.window.catalog().connectAtStart(std::nullopt);
            QVERIFY(!w.window.catalog().isConnecting());
            QCOMPARE(w.window.statusBar()->currentMessage(),
                QStringLiteral("Sem catálogo de produtos: Banco de dados não encontrado: "
                               "/nao/existe/catalogo.sqlite"));
        }
    }

    void chosenCatalogueIsRememberedWithoutItsPassword_data() { TestDatabases::addRows(); }
    void chosenCatalogueIsRememberedWithoutItsPassword()
    {
        CAT44_OPEN_TEST_DATABASE(database);
        QSqlDatabase db = database.connection();
        QVERIFY(CatalogDatabase::createSample(db).ok());
        const ConnectionText typed(database, QStringLiteral("segredo"));
        const ConnectionText plain(database);
        BareWindow w;
        w.window.show();
        QSignalSpy settled(&w.window.catalog(), &Cat44CatalogLink::settled);

        const auto choose = [&](const QString &text) {
            WhenModal<QInputDialog> dialog([text](QInputDialog *input) {
                auto *edit = input->findChild<QLineEdit *>();
                edit->selectAll();
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            w.window.catalog().actionCatalogo()->trigger();
            return dialog.seen;
        };
        QVERIFY(choose(typed.text));
        QVERIFY(w.settled(settled));
        QVERIFY(w.window.catalog().takeProduct(QStringLiteral("6")));
        QCOMPARE(QSettings().value(ConnectionSetting).toString(), plain.text);
        if (database.isPostgres()) {
            // Used for this connection, said to be kept nowhere.
            QCOMPARE(w.host.messages.size(), 1);
            QVERIFY(w.host.messages.front().contains(QStringLiteral("não foi guardada")));
        } else {
            QCOMPARE(w.host.messages, QStringList());
        }
        QSettings().sync();
        QFile stored(QSettings().fileName());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(!stored.readAll().contains("segredo"));

        // A choice that cannot be reached: a message; the catalogue in use and the remembered
        // connection stay.
        w.host.messages.clear();
        settled.clear();
        QVERIFY(choose(QStringLiteral("postgresql://ana@127.0.0.1:1/loja")));
        QVERIFY(!w.settled(settled));
        QCOMPARE(w.host.messages.size(), 1);
        QVERIFY2(w.host.messages.front().startsWith(QStringLiteral("Não foi possível abrir")),
            qPrintable(w.host.messages.front()));
        QCOMPARE(QSettings().value(ConnectionSetting).toString(), plain.text);
        QVERIFY(w.window.catalog().isOpen());
        QVERIFY(w.window.catalog().takeProduct(QStringLiteral("4")));
    }
};

QTEST_MAIN(tst_Cat44Catalog)
#include "tst_cat44catalog.moc"
