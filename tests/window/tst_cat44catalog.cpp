// The main window with a catalogue: the product lookup above the grid, a known code typed
// into Código, the firms, "Itens > Gravar no catálogo", and a window without a catalogue.
// Real widgets and keys, on SQLite and PostgreSQL alike.

#include "../catalog/CatalogTestConnections.h"
#include "../controls/lookup/LookupWindowFixture.h"
#include "Cat44CatalogLink.h"
#include "Cat44MainWindow.h"
#include "Cat44WindowModel.h"
#include "CatalogDatabase.h"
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
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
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

} // namespace

class tst_Cat44Catalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_MAIN(tst_Cat44Catalog)
#include "tst_cat44catalog.moc"
