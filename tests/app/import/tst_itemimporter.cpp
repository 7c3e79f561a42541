/*
 * Checks ItemImporter::apply on a Cat44WindowModel. Items come from CSV text through
 * StockCsvReader, and each test reads back every grade cell and the totals fields as text. Both
 * Replace and Append are run. Values the file leaves out, a Total or an empty Imposto, are worked
 * out by the importer, while values it gives are kept. A refused import must leave the grade and
 * the totals as they were.
 */
#include "Cat44WindowModel.h"
#include "ItemImporter.h"
#include "StockCsvReader.h"

#include "RecordingHostServices.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

/// Items of a CSV as the reader hands them over.
QList<StockItem> itemsOf(const QByteArray &csv)
{
    // A CSV the reader refuses stops the whole run with the reader's problems, so a broken fixture
    // can never pass as an importer result.
    const StockCsvReader::Outcome outcome = StockCsvReader::read(csv);
    if (!outcome.ok())
        qFatal("%s", qPrintable(StockCsvReader::problemsMessage(outcome.problems)));
    return outcome.items;
}

// This header has no Total column, so every item's Total is left to the importer, and so is its
// Imposto when that cell is empty.
const QByteArray header
    = "Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;PerICMS;PerIVA;PrecoFinal;Imposto\n";

struct Window
{
    RecordingHostServices host;
    QTemporaryDir dir;
    // The model is declared after host and dir, so both exist when it is built from them.
    Cat44WindowModel model { host, dir.path() };

    // Gives the cell texts of grade row r in StockColumns order. Rows() counts one more than the
    // items, so row 1 is the first item.
    QStringList row(int r) const
    {
        QStringList texts;
        for (StockColumn c : StockColumns)
            texts.append(model.Grade().TextMatrix(r, stockColumnName(c)));
        return texts;
    }
    QString field(StockField f) const { return model.field(f).Text(); }
};

} // namespace

class tst_ItemImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replaceValuesWhatTheFileLeavesOut()
    {
        Window w;
        w.model.txtSaldoCredor().setText(QStringLiteral("1"));
        const Result<void> done = ItemImporter::apply(w.model,
            itemsOf(header
                + "A1;Açúcar;KG;0;10;2,5;18;0;0;\n"
                  "B2;Café;PCT;1;1,234;1,23;18;0;0;9,99\n"),
            ItemImporter::Mode::Replace);
        QVERIFY(done.ok());
        QCOMPARE(w.model.Grade().Rows(), 3);
        QCOMPARE(w.row(1),
            (QStringList { "A1", "Açúcar", "KG", "0", "10,000", "2,50", "25,00", "18,00", "0,00",
                "0,00", "4,50" }));
        // The total from 1,234 x 1,23 (1,5178 shown as 1,52); the tax the file gives stands.
        QCOMPARE(w.row(2),
            (QStringList { "B2", "Café", "PCT", "1", "1,234", "1,23", "1,52", "18,00", "0,00",
                "0,00", "9,99" }));
        // ICMSDevido is 4,50 worked out for A1 (25,00 at 18%) plus the 9,99 that B2 gives.
        // ICMSRecolher is that sum less the SaldoCredor of 1 set above.
        QCOMPARE(w.field(StockField::ICMSDevido), QStringLiteral("14,49"));
        QCOMPARE(w.field(StockField::ICMSRecolher), QStringLiteral("13,49"));
        QCOMPARE(w.host.messages, QStringList());
    }

    /// A Total the file gives is the base of the tax, as in a declaration that gives it.
    void givenTotalIsTheBaseOfTheTax()
    {
        Window w;
        QVERIFY(ItemImporter::apply(w.model,
            itemsOf("Codigo;Descricao;Unidade;Tipo;Quantidade;Unitario;Total;PerICMS;PerIVA;"
                    "PrecoFinal;Imposto\n"
                    "C3;c;UN;0;12;2,004999;24,06;10;0;0;\n"),
            ItemImporter::Mode::Replace)
                    .ok());
        // 12 x 2,004999 is 24,059988, so the given 24,06 stands while Unitario shows 2,00. Ten
        // percent of 24,06 is 2,406, which gives 2,41; a base of 24,00 would give 2,40.
        QCOMPARE(w.row(1),
            (QStringList { "C3", "c", "UN", "0", "12,000", "2,00", "24,06", "10,00", "0,00", "0,00",
                "2,41" }));
        QCOMPARE(w.field(StockField::ICMSDevido), QStringLiteral("2,41"));
    }

    void appendGoesAfterTheLastRow()
    {
        Window w;
        QVERIFY(ItemImporter::apply(
            w.model, itemsOf(header + "A1;a;UN;0;1;10;10;0;0;\n"), ItemImporter::Mode::Replace)
                    .ok());
        QVERIFY(ItemImporter::apply(w.model,
            itemsOf(header + "B2;b;UN;0;2;10;10;0;0;\nC3;c;UN;0;3;10;10;0;0;\n"),
            ItemImporter::Mode::Append)
                    .ok());
        QCOMPARE(w.model.Grade().Rows(), 4);
        QCOMPARE(w.row(1).first(), QStringLiteral("A1"));
        QCOMPARE(w.row(2).first(), QStringLiteral("B2"));
        // C3 is 3 x 10 = 30,00. Tax at 10% sums to 1 + 2 + 3 over all three rows, so the row from
        // the first import still counts.
        QCOMPARE(w.row(3).at(6), QStringLiteral("30,00"));
        QCOMPARE(w.field(StockField::ICMSDevido), QStringLiteral("6,00"));
    }

    void outOfRangeChangesNothing()
    {
        Window w;
        QVERIFY(ItemImporter::apply(
            w.model, itemsOf(header + "A1;a;UN;0;1;10;10;0;0;\n"), ItemImporter::Mode::Replace)
                    .ok());
        const QStringList before = w.row(1);
        // X's quantity and price are each near 10^12, so their product pushes Total past its
        // limit. B is fine on its own, yet neither item is imported.
        const Result<void> refused = ItemImporter::apply(w.model,
            itemsOf(
                header + "B;b;UN;0;1;1;0;0;0;\nX;x;UN;0;999.999.999.999;999.999.999.999;0;0;0;\n"),
            ItemImporter::Mode::Replace);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message(),
            QStringLiteral("Valor fora do limite: Vlr.Total ou Vlr.Imposto da(s) "
                           "linha(s) 2. Nada foi importado."));
        // Replace did not clear the grade: the import is refused before any row changes.
        QCOMPARE(w.model.Grade().Rows(), 2);
        QCOMPARE(w.row(1), before);
        QCOMPARE(w.field(StockField::ICMSDevido), QStringLiteral("1,00"));
    }
};

QTEST_GUILESS_MAIN(tst_ItemImporter)
#include "tst_itemimporter.moc"
