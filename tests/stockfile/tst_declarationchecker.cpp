/*
 * Tests DeclarationChecker::check, which looks over a StockDeclaration as it is edited in a window
 * (header fields, item rows and totals, all as display text) and returns a list of StockFinding,
 * each with a severity, a place and a message. Each test starts from sound(), a declaration that
 * gives no finding, changes one field or one item cell through set(), and then expects one given
 * finding, or none. The texts are in display form, with thousands points, comma decimals and
 * accents. Today is fixed, so the check for a future date gives the same result on any day.
 */
#include "DeclarationChecker.h"

#include <QTest>

// Lets QTest use StockFinding::Severity as the type of a data column.
Q_DECLARE_METATYPE(StockFinding::Severity)

namespace {

// Passed to every check as today's date. The row "counting date today" uses this same day,
// 15/01/2026.
const QDate Today(2026, 1, 15);

// Fills every column of an item row. Unit KG, Tipo 0, ICMS 18,00, and zero IVA and final price are
// the same for every item, so each test changes only the cells it is about.
StockItem item(const QString &codigo, const QString &descricao, const QString &quantidade,
    const QString &unitario, const QString &total, const QString &imposto)
{
    StockItem row;
    row.setText(StockColumn::Codigo, codigo);
    row.setText(StockColumn::Descricao, descricao);
    row.setText(StockColumn::Unidade, u"KG"_qs);
    row.setText(StockColumn::Tipo, u"0"_qs);
    row.setText(StockColumn::Quantidade, quantidade);
    row.setText(StockColumn::Unitario, unitario);
    row.setText(StockColumn::Total, total);
    row.setText(StockColumn::PerICMS, u"18,00"_qs);
    row.setText(StockColumn::PerIVA, u"0,00"_qs);
    row.setText(StockColumn::PrecoFinal, u"0,00"_qs);
    row.setText(StockColumn::Imposto, imposto);
    return row;
}

/// A sound declaration as the window shows it: display forms, points, accents.
StockDeclaration sound()
{
    StockDeclaration d;
    d.header = { u"11222333000181"_qs, u"110042490114"_qs, u"Mercearia São João"_qs, u"1"_qs,
        u"31/12/2025"_qs };
    // A1: 1.500,000 × 2,50 = 3.750,00, and 18% of that is 675,00. B2: 1,234 × 1,23 = 1,51782,
    // shown as 1,52, and its tax 0,2732 is shown as 0,27.
    d.items
        = { item(u"A1"_qs, u"Açúcar"_qs, u"1.500,000"_qs, u"2,50"_qs, u"3.750,00"_qs, u"675,00"_qs),
              item(u"B2"_qs, u"Feijão"_qs, u"1,234"_qs, u"1,23"_qs, u"1,52"_qs, u"0,27"_qs) };
    // Both 675,27 values are the sum of the item taxes, 675,00 + 0,27. They match the ICMS due and
    // ICMS to collect rows below, which name that sum.
    d.totals = { u"0,00"_qs, u"675,27"_qs, u"675,27"_qs, u"0"_qs };
    return d;
}

/// "CNPJ" sets a field; "2:Total" the cell of item row 2.
void set(StockDeclaration &d, const QString &target, const QString &text)
{
    // A target without a colon names a header or totals field. "n:Column" names a cell, where the
    // item number n counts from 1. The names must be ones that stockFieldFromName or
    // stockColumnFromName know.
    const qsizetype colon = target.indexOf(u':');
    if (colon < 0) {
        d.setText(*stockFieldFromName(target), text);
        return;
    }
    // first(colon) is the digits before the colon, so "2:Total" gives row 2, which is items[1].
    const int row = target.first(colon).toInt();
    d.items[row - 1].setText(*stockColumnFromName(target.sliced(colon + 1)), text);
}

// Joins the findings as text, one per line, for the message shown when a QVERIFY2 fails.
QString listed(const QList<StockFinding> &findings)
{
    QStringList lines;
    for (const StockFinding &f : findings)
        lines.append(f.toText());
    return lines.join(u'\n');
}

} // namespace

class tst_DeclarationChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void soundDeclarations_data();
    void soundDeclarations();
    void placeOfAFinding();
};

void tst_DeclarationChecker::findings_data()
{
    // Each row gives the expected severity, the place as where() spells it, and only a part of the
    // message, so the wording around the numbers can change.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StockFinding::Severity>("severity");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    const auto erro = StockFinding::Severity::Erro;
    const auto aviso = StockFinding::Severity::Aviso;
    QTest::newRow("CNPJ left at zero") << u"CNPJ"_qs << u"0"_qs << erro << u"CNPJ"_qs
                                       << u"\"0\" tem 1 caractere(s); esperados 14"_qs;
    // The window accepts a punctuated CNPJ (see soundDeclarations), so this row finds only the
    // wrong check digits: 18 where 81 is expected.
    QTest::newRow("CNPJ typed punctuated, wrong digits")
        << u"CNPJ"_qs << u"11.222.333/0001-18"_qs << erro << u"CNPJ"_qs << u"esperados 81"_qs;
    QTest::newRow("alphanumeric CNPJ, wrong digit")
        << u"CNPJ"_qs << u"12ABC34501DE36"_qs << erro << u"CNPJ"_qs << u"esperados 35"_qs;
    QTest::newRow("Inscricao") << u"Inscricao"_qs << u"110.042.490.115"_qs << erro
                               << u"Inscrição estadual"_qs << u"12º dígito"_qs;
    QTest::newRow("rural producer, wrong digit")
        << u"Inscricao"_qs << u"P-01100424.4/002"_qs << erro << u"Inscrição estadual"_qs
        << u"dígito verificador 4; esperado 3"_qs;
    QTest::newRow("Nome empty") << u"Nome"_qs << QString() << erro << u"Nome"_qs << u"vazio"_qs;
    QTest::newRow("Nome with a bar")
        << u"Nome"_qs << u"Mercearia | Filial"_qs << erro << u"Nome"_qs << u"contém \"|\""_qs;
    QTest::newRow("Finalidade empty")
        << u"Finalidade"_qs << QString() << erro << u"Finalidade"_qs << u"esperado \"1\""_qs;
    QTest::newRow("date not filled") << u"Data"_qs << u"00/00/0000"_qs << erro
                                     << u"Data do levantamento"_qs << u"não foi preenchida"_qs;
    // In a declaration, a place names the item number and the column header, not a line of a file.
    QTest::newRow("Codigo empty") << u"1:Codigo"_qs << QString() << erro << u"item 1, Código"_qs
                                  << u"vazio"_qs;
    // A code repeated within the declaration is only a warning. It names the item where the code
    // first appears.
    QTest::newRow("Codigo repeated") << u"2:Codigo"_qs << u"A1"_qs << aviso << u"item 2, Código"_qs
                                     << u"já aparece no item 1"_qs;
    QTest::newRow("Descricao with a bar") << u"1:Descricao"_qs << u"Açúcar|fino"_qs << erro
                                          << u"item 1, Descrição"_qs << u"contém \"|\""_qs;
    // Characters the writer refuses beyond those below code 32: the check warns of them too.
    QTest::newRow("Descricao with a line separator")
        << u"1:Descricao"_qs << u"Açúcar\u2028fino"_qs << erro << u"item 1, Descrição"_qs
        << u"caractere de controle"_qs;
    QTest::newRow("Unidade with a C1 control") << u"2:Unidade"_qs << u"K\u0085G"_qs << erro
                                               << u"item 2, Und."_qs << u"caractere de controle"_qs;
    QTest::newRow("Nome with DEL")
        << u"Nome"_qs << u"Mercearia\u007F"_qs << erro << u"Nome"_qs << u"caractere de controle"_qs;
    // Text made only of spaces counts as empty.
    QTest::newRow("Unidade blank")
        << u"2:Unidade"_qs << u"  "_qs << erro << u"item 2, Und."_qs << u"vazio"_qs;
    // A zero quantity is a warning, while four decimals (next row) is an error: a quantity may
    // have at most three.
    QTest::newRow("Quantidade zero") << u"2:Quantidade"_qs << u"0,000"_qs << aviso
                                     << u"item 2, Quantidade"_qs << u"quantidade zero"_qs;
    QTest::newRow("Quantidade with four decimals")
        << u"2:Quantidade"_qs << u"1,2345"_qs << erro << u"item 2, Quantidade"_qs
        << u"tem 4 casa(s)"_qs;
    // The message gives the computed product without a thousands point, "3750,00", even though the
    // cells are shown with points.
    QTest::newRow("Vlr.Total typed over")
        << u"1:Total"_qs << u"3.750,01"_qs << aviso << u"item 1, Vlr.Total"_qs << u"= 3750,00)"_qs;
    QTest::newRow("Vlr.Imposto typed over")
        << u"1:Imposto"_qs << u"600,00"_qs << aviso << u"item 1, Vlr.Imposto"_qs << u"675,00"_qs;
    QTest::newRow("Tipo empty") << u"1:Tipo"_qs << QString() << erro << u"item 1, Tipo"_qs
                                << u"1 a 3 dígitos"_qs;
    // 700,00 differs from the sum of the item taxes, 675,27.
    QTest::newRow("ICMS devido typed over")
        << u"ICMSDevido"_qs << u"700,00"_qs << aviso << u"ICMS Total devido"_qs << u"(675,27)"_qs;
    QTest::newRow("ICMS a recolher typed over")
        << u"ICMSRecolher"_qs << u"1.000,00"_qs << aviso << u"ICMS a recolher"_qs << u"(675,27)"_qs;
    QTest::newRow("Qtd.Parcelas empty") << u"QtdParcelas"_qs << QString() << erro
                                        << u"Qtd.Parcelas"_qs << u"não é um número inteiro"_qs;
}

void tst_DeclarationChecker::findings()
{
    // Other findings may come along with the expected one. The row passes when any finding matches
    // in severity, place and message part.
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(StockFinding::Severity, severity);
    QFETCH(QString, where);
    QFETCH(QString, message);
    StockDeclaration d = sound();
    set(d, target, text);
    const QList<StockFinding> found = DeclarationChecker::check(d, Today);
    const bool present = std::any_of(found.begin(), found.end(), [&](const StockFinding &f) {
        return f.severity == severity && f.where() == where && f.message.contains(message);
    });
    QVERIFY2(present,
        qPrintable(u"expected \""_qs + where + u"\" with \""_qs + message + u"\"; found:\n"_qs
            + listed(found)));
}

void tst_DeclarationChecker::soundDeclarations_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    // Rows that change a value and must still give no finding: the window accepts punctuation,
    // Finalidade 2, any whole number of instalments, and a date equal to Today (it is not yet in
    // the future).
    QTest::newRow("as it is") << u"Nome"_qs << u"Mercearia São João"_qs;
    QTest::newRow("CNPJ punctuated") << u"CNPJ"_qs << u"11.222.333/0001-81"_qs;
    QTest::newRow("alphanumeric CNPJ") << u"CNPJ"_qs << u"12.ABC.345/01DE-35"_qs;
    QTest::newRow("Inscricao punctuated") << u"Inscricao"_qs << u"110.042.490.114"_qs;
    QTest::newRow("rural producer") << u"Inscricao"_qs << u"P-01100424.3/002"_qs;
    QTest::newRow("substitutive file") << u"Finalidade"_qs << u"2"_qs;
    QTest::newRow("counting date today") << u"Data"_qs << u"15/01/2026"_qs;
    QTest::newRow("instalments") << u"QtdParcelas"_qs << u"12"_qs;
}

void tst_DeclarationChecker::soundDeclarations()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    StockDeclaration d = sound();
    set(d, target, text);
    const QList<StockFinding> found = DeclarationChecker::check(d, Today);
    QVERIFY2(found.isEmpty(), qPrintable(listed(found)));
}

void tst_DeclarationChecker::placeOfAFinding()
{
    StockDeclaration d = sound();
    set(d, u"2:Total"_qs, u"9,99"_qs);
    set(d, u"CNPJ"_qs, u"0"_qs);
    const QList<StockFinding> found = DeclarationChecker::check(d, Today);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].field, StockField::CNPJ);
    QCOMPARE(found[0].row, 0);
    QCOMPARE(found[0].line, 0);
    QCOMPARE(found[1].row, 2);
    QCOMPARE(found[1].column, StockColumn::Total);
    QCOMPARE(found[1].field, std::nullopt);
    QCOMPARE(found[1].severity, StockFinding::Severity::Aviso);
}

QTEST_GUILESS_MAIN(tst_DeclarationChecker)
#include "tst_declarationchecker.moc"
