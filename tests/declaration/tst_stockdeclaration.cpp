/*
 * Checks the naming and storage of the stock declaration. The eleven grid columns and nine fields
 * must map to their names and back in a fixed order. A StockItem must keep one independent text
 * per column, and StockDeclaration::setText/text must route each field into the matching header or
 * totals member. StockColumns and StockFields are walked as arrays, and items are compared with
 * operator==.
 */
#include "../support/StockTestPrinters.h"
#include "StockDeclaration.h"

#include <QTest>

class tst_StockDeclaration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnNamesInGridOrder();
    void fieldNames();
    void itemTextsStayApart_data();
    void itemTextsStayApart();
    void itemTextFromItsOwnRow();
    void itemEquality();
    void declarationFieldsByName();
};

void tst_StockDeclaration::columnNamesInGridOrder()
{
    QStringList names;
    for (StockColumn column : StockColumns)
        names.append(stockColumnName(column));
    QCOMPARE(names,
        (QStringList { u"Codigo"_qs, u"Descricao"_qs, u"Unidade"_qs, u"Tipo"_qs, u"Quantidade"_qs,
            u"Unitario"_qs, u"Total"_qs, u"PerICMS"_qs, u"PerIVA"_qs, u"PrecoFinal"_qs,
            u"Imposto"_qs }));
    // Each enum value must equal its index in StockColumns, so a column can index per-column
    // arrays such as StockItemTexts.
    for (int i = 0; i < StockColumnCount; ++i) {
        QCOMPARE(static_cast<int>(StockColumns[i]), i);
        QCOMPARE(stockColumnFromName(names.at(i)), std::optional<StockColumn>(StockColumns[i]));
    }
    QCOMPARE(stockColumnFromName(u"codigo"), std::nullopt); // JSON keys are exact
    // An empty name is refused too, rather than matching some default column.
    QCOMPARE(stockColumnFromName(u""), std::nullopt);
}

void tst_StockDeclaration::fieldNames()
{
    const QStringList expected { u"CNPJ"_qs, u"Inscricao"_qs, u"Nome"_qs, u"Finalidade"_qs,
        u"Data"_qs, u"SaldoCredor"_qs, u"ICMSDevido"_qs, u"ICMSRecolher"_qs, u"QtdParcelas"_qs };
    // The fields follow this order: the first five live in header and the last four in totals, as
    // declarationFieldsByName checks.
    for (int i = 0; i < StockFieldCount; ++i) {
        QCOMPARE(stockFieldName(StockFields[i]), expected.at(i));
        QCOMPARE(stockFieldFromName(expected.at(i)), std::optional<StockField>(StockFields[i]));
    }
    // "Itens" is not one of the nine field names, so the lookup yields nullopt.
    QCOMPARE(stockFieldFromName(u"Itens"), std::nullopt);
}

void tst_StockDeclaration::itemTextsStayApart_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    for (StockColumn column : StockColumns) {
        const QByteArray name = stockColumnName(column).toUtf8();
        // Each column gets two rows named after it, one growing its text and one emptying it. That
        // makes 22 rows, so both growth and shrinking are covered for every column.
        QTest::addRow("%s longer", name.constData()) << int(column) << u"a much longer text"_qs;
        QTest::addRow("%s emptied", name.constData()) << int(column) << QString();
    }
}

void tst_StockDeclaration::itemTextsStayApart()
{
    QFETCH(int, column);
    QFETCH(QString, text);

    // Every column first gets a text of its own; changing one must leave the others alone.
    StockItem item;
    for (StockColumn c : StockColumns)
        item.setText(c, stockColumnName(c) + u'!');
    // The changed column is set last, after every column has a text, so resizing one text must not
    // disturb its neighbours.
    item.setText(StockColumn(column), text);
    for (StockColumn c : StockColumns) {
        const QString expected = c == StockColumn(column) ? text : stockColumnName(c) + u'!';
        QCOMPARE(item.text(c), expected);
        // view() must point at the same characters that text() returns, including after the
        // change.
        QCOMPARE(item.view(c), QStringView(expected));
    }
}

void tst_StockDeclaration::itemTextFromItsOwnRow()
{
    StockItem item;
    item.setText(StockColumn::Codigo, u"A1"_qs);
    item.setText(StockColumn::Descricao, u"Arroz"_qs);
    // The source view points into the item's own storage, which setText rewrites. Trace: Codigo
    // "A1" becomes "Arroz", copied from Descricao; then Imposto copies the new Codigo, so all
    // three read "Arroz".
    item.setText(StockColumn::Codigo, item.view(StockColumn::Descricao));
    item.setText(StockColumn::Imposto, item.view(StockColumn::Codigo));
    QCOMPARE(item.text(StockColumn::Codigo), u"Arroz"_qs);
    QCOMPARE(item.text(StockColumn::Descricao), u"Arroz"_qs);
    QCOMPARE(item.text(StockColumn::Imposto), u"Arroz"_qs);
}

void tst_StockDeclaration::itemEquality()
{
    // Equal texts column by column, whatever way the row was built.
    std::array<QStringView, StockColumnCount> texts {};
    // Index 1 is Descricao in column order, so built has "AB" in Descricao and empty texts
    // elsewhere.
    texts[1] = u"AB";
    const StockItem built(texts);
    StockItem edited;
    edited.setText(StockColumn::Codigo, u"AB"_qs);
    // Setting and then clearing Codigo must leave nothing that affects equality.
    edited.setText(StockColumn::Codigo, QString());
    edited.setText(StockColumn::Descricao, u"AB"_qs);
    QCOMPARE(edited, built);

    StockItem shifted; // same characters, another split
    shifted.setText(StockColumn::Codigo, u"A"_qs);
    shifted.setText(StockColumn::Descricao, u"B"_qs);
    // "A" and "B" join to "AB" as well, so equality must compare column by column, not the joined
    // characters.
    QVERIFY(!(shifted == built));
    // A default item must equal one built from all-empty views.
    QCOMPARE(StockItem(), StockItem(std::array<QStringView, StockColumnCount> {}));
}

void tst_StockDeclaration::declarationFieldsByName()
{
    StockDeclaration d;
    // Each field gets its own name plus "=x", so a field routed to the wrong member shows up by
    // name in the comparison.
    for (StockField field : StockFields)
        d.setText(field, stockFieldName(field) + u"=x"_qs);
    QCOMPARE(d.header,
        (StockHeader {
            u"CNPJ=x"_qs, u"Inscricao=x"_qs, u"Nome=x"_qs, u"Finalidade=x"_qs, u"Data=x"_qs }));
    QCOMPARE(d.totals,
        (StockTotals {
            u"SaldoCredor=x"_qs, u"ICMSDevido=x"_qs, u"ICMSRecolher=x"_qs, u"QtdParcelas=x"_qs }));
    for (StockField field : StockFields)
        QCOMPARE(d.text(field), stockFieldName(field) + u"=x"_qs);
}

QTEST_GUILESS_MAIN(tst_StockDeclaration)
#include "tst_stockdeclaration.moc"
