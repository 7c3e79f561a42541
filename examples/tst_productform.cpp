// The Designer form as it runs: the settings given in Designer read back from the widgets
// that the generated code made, and the lookup's SQL settings at work over a real SQLite file.
#include "ProductCatalog.h"
#include "ProductForm.h"
#include "ui_ProductForm.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// A single form and database, set up in initTestCase, serve every test. The tests run in the order
// they are declared, so what one test leaves in the widgets is what the next one starts from.
class tst_ProductForm : public QObject
{
    Q_OBJECT

private:
    // Holds the SQLite file and deletes it together with the test object.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    std::unique_ptr<ProductForm> m_form;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = ProductCatalog::open(
            m_dir.filePath(QStringLiteral("produtos.sqlite")), QStringLiteral("produtos"));
        QVERIFY(m_db.isValid());
        m_form = std::make_unique<ProductForm>(m_db);
        m_form->show();
        // Waits until the form is on screen, so that the key presses in the later tests reach
        // visible widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void designerSettings_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *widget, const char *property, const QVariant &value) {
            // Each row is named "widget.property", for example "txtPreco.MaxLength".
            QTest::addRow("%s.%s", widget, property)
                << QString::fromLatin1(widget) << QByteArray(property) << value;
        };
        row("txtPreco", "DataType", 4);
        row("txtPreco", "TextFormat", QStringLiteral("###,##0.00"));
        row("txtPreco", "MaxLength", 12);
        row("txtPreco", "Alignment", 1);
        row("grdItens", "FormatString",
            QStringLiteral("<Código|<Descrição                  |>Quantidade|>Preço"));
        row("grdItens", "Cols", 4);
        row("grdItens", "Rows", 4);
        row("bscProduto", "Tabela", QStringLiteral("Produtos"));
        row("bscProduto", "Qor_NomeID", QStringLiteral("Codigo"));
        row("bscProduto", "Qor_CampoLista", QStringLiteral("Descricao"));
        // The lookup's query also selects Preco, which is what lets Fields("Preco") return the
        // price in the tests below.
        row("bscProduto", "Qor_SQLID",
            QStringLiteral("Select #CAMPOLISTA, #NOMEID, Preco from #TABELA where #NOMEID = #2"));
    }
    void designerSettings()
    {
        QFETCH(QString, widget);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        // Looked up by object name, so renaming a widget in Designer makes this QVERIFY fail.
        const QWidget *w = m_form->findChild<QWidget *>(widget);
        QVERIFY(w);
        QCOMPARE(w->property(property.constData()), expected);
    }

    void typedSettings()
    {
        // The same through the controls' own getters, as a program reads them.
        const Ui::ProductForm &ui = m_form->ui();
        QCOMPARE(ui.txtPreco->DataType(), 4);
        QCOMPARE(ui.txtPreco->TextFormat().toString(), QStringLiteral("###,##0.00"));
        // Row 0 of the grid holds the titles from FormatString; column 3 is its fourth title.
        QCOMPARE(ui.grdItens->model().TextMatrix(0, 3), QStringLiteral("Preço"));
        QCOMPARE(ui.bscProduto->Tabela(), QStringLiteral("Produtos"));
    }

    void lookupReadsTheProductAndItsPrice()
    {
        const Ui::ProductForm &ui = m_form->ui();
        ui.bscProduto->setId(3);
        // Refresh reads the row with Codigo 3. txtPreco then changes only through the form's
        // direct connection to AposLeitura.
        ui.bscProduto->Refresh();
        QCOMPARE(ui.bscProduto->Text(), QStringLiteral("CAFÉ TORRADO 500 G"));
        QCOMPARE(
            ui.bscProduto->Fields(QStringLiteral("Preco")).toString(), QStringLiteral("18,75"));
        QCOMPARE(ui.txtPreco->Text(), QStringLiteral("18,75"));
    }

    void nameTypedFindsTheProductAndItsPrice()
    {
        // The clerk types the start of a name and Enter: one product matches.
        const Ui::ProductForm &ui = m_form->ui();
        ui.bscProduto->Text1()->setFocus();
        // Cleared first because the previous test left "CAFÉ TORRADO 500 G" in this field.
        ui.bscProduto->Text1()->clear();
        // Of the four products, only "FEIJÃO CARIOCA 1 KG" begins with "FEI", so Enter finds a
        // single match, Codigo 4.
        QTest::keyClicks(ui.bscProduto->Text1(), QStringLiteral("FEI"));
        QTest::keyClick(ui.bscProduto->Text1(), Qt::Key_Return);
        QCOMPARE(ui.bscProduto->Text(), QStringLiteral("FEIJÃO CARIOCA 1 KG"));
        QCOMPARE(ui.bscProduto->Id().toInt(), 4);
        QCOMPARE(ui.txtPreco->Text(), QStringLiteral("8,49"));
    }

    void priceFieldKeepsItsKindAndLength()
    {
        // A currency field: letters are refused, and no more than 12 characters go in.
        const Ui::ProductForm &ui = m_form->ui();
        ui.txtPreco->box()->setFocus();
        // Without this, the typed keys would be added to the "8,49" that the previous test left in
        // the field.
        ui.txtPreco->box()->selectAll(); // typing replaces what the field holds
        QTest::keyClicks(ui.txtPreco->box(), QStringLiteral("12a3"));
        QCOMPARE(ui.txtPreco->Text(), QStringLiteral("123"));
        // Adding 13 digits to "123" makes 16 characters typed in all; only 12 stay in the field.
        QTest::keyClicks(ui.txtPreco->box(), QStringLiteral("4567890123456"));
        QCOMPARE(ui.txtPreco->Text().size(), 12);
    }

    void cleanupTestCase()
    {
        // The form and m_db are released first, because removeDatabase should not be called while
        // a copy of the connection is still in use.
        m_form.reset();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("produtos"));
    }
};

QTEST_MAIN(tst_ProductForm)
#include "tst_productform.moc"
