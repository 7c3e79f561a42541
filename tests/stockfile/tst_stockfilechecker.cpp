/*
 * Tests StockFileChecker, which reads the bytes of a pipe-separated stock file (record 1 header,
 * records 2 items, record 3 totals, CR LF line ends, UTF-8 byte order mark) and hands each
 * StockFinding to a callback as soon as it finds it. The bytes can be given all at once through
 * checkBytes, in pieces through addBytes followed by finish, which returns a Summary of lines,
 * items, erros and avisos, or from disk through checkFile. Most cases start from BaseLines, a file
 * with no finding, with one line replaced, and then look for a finding by severity, by place
 * ("linha n, field") and by a part of the message. Today is fixed, so the check for a future date
 * is repeatable.
 */
#include "StockFileChecker.h"

#include <QTemporaryDir>
#include <QTest>

// Needed so that StockFinding::Severity can be a QTest data column.
Q_DECLARE_METATYPE(StockFinding::Severity)

namespace {

// The date the checker takes as today. "16/01/2026" is one day later and so in the future, while
// "15/01/2026" is not.
const QDate Today(2026, 1, 15);

// The header declares 2 items. An item line holds code, quantity, unit value, total, %ICMS,
// IVA-ST, final price, tax, tipo, description and unit. The totals hold credit balance used, ICMS
// due, ICMS to collect and instalments, where 675,27 is 675,00 + 0,27.
const QList<QByteArray> BaseLines = {
    "1|11222333000181|110042490114|Mercearia Sao Joao|1|2|31/12/2025",
    "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG",
    // 1,234 x 1,23 = 1,5178 (shown 1,52); its tax at 18% is 0,2732 (shown 0,27)
    "2|B2|1,234|1,23|1,52|18,00|0,00|0,00|0,27|1|Feijao|UN",
    "3|0,00|675,27|675,27|0",
};

QByteArray fileOf(const QList<QByteArray> &lines)
{
    // Starts with the three bytes of the UTF-8 byte order mark and ends every line with CR LF, the
    // last one too.
    QByteArray bytes = "\xEF\xBB\xBF";
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

/// The sound file with line `number` (from 1) replaced.
QByteArray withLine(int number, const QByteArray &text)
{
    // number counts from 1, so withLine(4, ...) replaces the totals.
    QList<QByteArray> lines = BaseLines;
    lines[number - 1] = text;
    return fileOf(lines);
}

QList<StockFinding> findingsOf(QByteArrayView bytes)
{
    QList<StockFinding> findings;
    // Checks the whole file in one call and keeps the findings in the order they came.
    StockFileChecker::checkBytes(
        bytes, [&](StockFinding &&f) { findings.append(f); }, Today);
    return findings;
}

QString listed(const QList<StockFinding> &findings)
{
    QStringList lines;
    for (const StockFinding &f : findings)
        lines.append(f.toText());
    return lines.join(u'\n');
}

} // namespace

class tst_StockFileChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void soundFileHasNoFinding_data();
    void soundFileHasNoFinding();
    void piecesOfAnySizeGiveTheSameFindings();
    void tooLongLineIsPassedOverAndTheRestChecked();
    void repeatedCodesAmongMany_data();
    void repeatedCodesAmongMany();
    void findingTexts();
    void fileThatCannotBeRead();
    void fileOnDisk();
};

void tst_StockFileChecker::findings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<StockFinding::Severity>("severity");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message"); // a part of it
    const auto erro = StockFinding::Severity::Erro;
    const auto aviso = StockFinding::Severity::Aviso;
    const auto header = [](const QByteArray &cnpj, const QByteArray &ie, const QByteArray &nome,
                            const QByteArray &finalidade, const QByteArray &count,
                            const QByteArray &data) {
        return withLine(
            1, "1|" + cnpj + '|' + ie + '|' + nome + '|' + finalidade + '|' + count + '|' + data);
    };
    const QByteArray cnpj = "11222333000181", ie = "110042490114", nome = "Mercearia";

    // structure
    QByteArray noMark = fileOf(BaseLines).sliced(3);
    // sliced(3) removes only the byte order mark.
    QTest::newRow("no byte order mark") << noMark << aviso << u"linha 1"_qs << u"EF BB BF"_qs;
    QByteArray lineFeeds = fileOf(BaseLines).replace("\r\n", "\n");
    QTest::newRow("bare line feeds") << lineFeeds << aviso << u"linha 1"_qs << u"só com LF"_qs;
    QTest::newRow("bare line feeds counted") << lineFeeds << aviso << QString() << u"4 linhas"_qs;
    QByteArray noLastEnd = fileOf(BaseLines).chopped(2);
    QTest::newRow("last line without CR LF")
        << noLastEnd << aviso << u"linha 4"_qs << u"não termina com CR LF"_qs;
    QTest::newRow("header not first")
        << fileOf({ BaseLines[1], BaseLines[0], BaseLines[2], BaseLines[3] }) << erro
        << u"linha 1"_qs << u"primeira linha deve ser o registro 1"_qs;
    QTest::newRow("header twice") << fileOf(
        { BaseLines[0], BaseLines[0], BaseLines[1], BaseLines[2], BaseLines[3] })
                                  << erro << u"linha 2"_qs << u"outro registro 1"_qs;
    QTest::newRow("totals twice") << fileOf(BaseLines + QList<QByteArray> { BaseLines[3] }) << erro
                                  << u"linha 5"_qs << u"outro registro 3"_qs;
    QTest::newRow("text after the totals") << fileOf(BaseLines + QList<QByteArray> { "fim" })
                                           << erro << u"linha 5"_qs << u"depois do registro 3"_qs;
    QTest::newRow("item after the totals") << fileOf(BaseLines + QList<QByteArray> { BaseLines[1] })
                                           << erro << u"linha 5"_qs << u"depois do registro 3"_qs;
    // first(3) keeps header and items. The missing totals are reported with no line.
    QTest::newRow("no totals") << fileOf(BaseLines.first(3)) << erro << QString()
                               << u"falta o registro 3"_qs;
    // Empty input is an error with no place, not a silent success.
    QTest::newRow("empty file") << QByteArray() << erro << QString() << u"arquivo vazio"_qs;
    // An unknown record type is only a warning, while a wrong number of fields (next rows) is an
    // error.
    QTest::newRow("unknown record type") << withLine(3, "9|qualquer") << aviso << u"linha 3"_qs
                                         << u"tipo de registro desconhecido \"9\""_qs;
    QTest::newRow("blank line") << withLine(3, "") << aviso << u"linha 3"_qs
                                << u"linha em branco"_qs;
    QTest::newRow("item with eleven fields")
        << withLine(2, "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar") << erro
        << u"linha 2"_qs << u"tem 11 campo(s); esperados 12"_qs;
    QTest::newRow("totals with six fields")
        << withLine(4, "3|0,00|675,27|675,27|0|9") << erro << u"linha 4"_qs << u"esperados 5"_qs;
    // The header declares 3 items, but the file holds 2.
    QTest::newRow("item count differs") << header(cnpj, ie, nome, "1", "3", "31/12/2025") << erro
                                        << u"linha 1"_qs << u"declara 3 item(ns)"_qs;
    QTest::newRow("item count not a number") << header(cnpj, ie, nome, "1", "2a", "31/12/2025")
                                             << erro << u"linha 1"_qs << u"quantidade de itens"_qs;

    // header
    QTest::newRow("CNPJ check digits")
        << header("11222333000182", ie, nome, "1", "2", "31/12/2025") << erro << u"linha 1, CNPJ"_qs
        << u"dígitos verificadores 82; esperados 81"_qs;
    QTest::newRow("alphanumeric CNPJ check digits") << header("12ABC34501DE53", ie, nome, "1", "2",
        "31/12/2025") << erro << u"linha 1, CNPJ"_qs << u"esperados 35"_qs;
    // Unlike the window, the file must hold the CNPJ as bare characters, so punctuation is an
    // error here.
    QTest::newRow("CNPJ punctuated")
        << header("11.222.333/0001-81", ie, nome, "1", "2", "31/12/2025") << erro
        << u"linha 1, CNPJ"_qs << u"além de dígitos"_qs;
    QTest::newRow("CNPJ short") << header("1122233300018", ie, nome, "1", "2", "31/12/2025") << erro
                                << u"linha 1, CNPJ"_qs << u"tem 13 caractere(s); esperados 14"_qs;
    QTest::newRow("CNPJ zero") << header("0", ie, nome, "1", "2", "31/12/2025") << erro
                               << u"linha 1, CNPJ"_qs << u"\"0\" tem 1 caractere(s)"_qs;
    QTest::newRow("CNPJ one repeated digit")
        << header("00000000000000", ie, nome, "1", "2", "31/12/2025") << erro << u"linha 1, CNPJ"_qs
        << u"repete um só caractere"_qs;
    QTest::newRow("CNPJ ending in a letter")
        << header("12ABC34501DE3A", ie, nome, "1", "2", "31/12/2025") << erro << u"linha 1, CNPJ"_qs
        << u"termina em letra"_qs;
    // Changing the 9th digit from 0 to 1 breaks the check digits. The message gives the digits
    // found, 14, and the ones expected, 04.
    QTest::newRow("Inscricao check digits")
        << header(cnpj, "110042491114", nome, "1", "2", "31/12/2025") << erro
        << u"linha 1, Inscrição estadual"_qs << u"(9º e 12º) 14; esperados 04"_qs;
    QTest::newRow("Inscricao twelfth digit")
        << header(cnpj, "110042490115", nome, "1", "2", "31/12/2025") << erro
        << u"linha 1, Inscrição estadual"_qs << u"produtor rural"_qs;
    QTest::newRow("Inscricao short") << header(cnpj, "11004249011", nome, "1", "2", "31/12/2025")
                                     << erro << u"linha 1, Inscrição estadual"_qs << u"tem 11"_qs;
    QTest::newRow("Nome empty") << header(cnpj, ie, "", "1", "2", "31/12/2025") << erro
                                << u"linha 1, Nome"_qs << u"vazio"_qs;
    QTest::newRow("Finalidade 3") << header(cnpj, ie, nome, "3", "2", "31/12/2025") << erro
                                  << u"linha 1, Finalidade"_qs << u"\"3\" não é uma finalidade"_qs;
    QTest::newRow("date never filled")
        << header(cnpj, ie, nome, "1", "2", "00/00/0000") << erro
        << u"linha 1, Data do levantamento"_qs << u"não foi preenchida"_qs;
    QTest::newRow("impossible date")
        << header(cnpj, ie, nome, "1", "2", "31/02/2025") << erro
        << u"linha 1, Data do levantamento"_qs << u"\"31/02/2025\" não é uma data válida"_qs;
    // One day after Today is a warning, not an error.
    QTest::newRow("date in the future")
        << header(cnpj, ie, nome, "1", "2", "16/01/2026") << aviso
        << u"linha 1, Data do levantamento"_qs << u"data futura (hoje é 15/01/2026)"_qs;

    // items
    const auto item
        = [](int line, const QByteArray &fields) { return withLine(line, "2|" + fields); };
    QTest::newRow("Codigo empty") << item(
        2, "|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG")
                                  << erro << u"linha 2, Código"_qs << u"vazio"_qs;
    QTest::newRow("Descricao blank")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0| |KG") << erro
        << u"linha 2, Descrição"_qs << u"vazio"_qs;
    QTest::newRow("Unidade empty")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|") << erro
        << u"linha 2, Und."_qs << u"vazio"_qs;
    QTest::newRow("Codigo repeated")
        << item(3, "A1|1,234|1,23|1,52|18,00|0,00|0,00|0,27|1|Feijao|UN") << aviso
        << u"linha 3, Código"_qs << u"\"A1\" repetido; já aparece na linha 2"_qs;
    // The lone byte \xE3 is not valid UTF-8. The field is reported as an error instead of being
    // read as some other encoding.
    QTest::newRow("Descricao not UTF-8")
        << item(3, "B2|1,234|1,23|1,52|18,00|0,00|0,00|0,27|1|Feij\xE3o|UN") << erro
        << u"linha 3, Descrição"_qs << u"não é UTF-8"_qs;
    QTest::newRow("Descricao with a control character")
        << item(3, "B2|1,234|1,23|1,52|18,00|0,00|0,00|0,27|1|Fei\x0bjao|UN") << erro
        << u"linha 3, Descrição"_qs << u"caractere de controle <U+000B>"_qs;
    // Thousands points are an error in the file, although the window shows them.
    QTest::newRow("Quantidade with group points")
        << item(2, "A1|1.500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG") << erro
        << u"linha 2, Quantidade"_qs << u"\"1.500,000\" tem ponto de milhar"_qs;
    // A quantity needs exactly three decimals. Money values need two (next row).
    QTest::newRow("Quantidade with two decimals")
        << item(2, "A1|1500,00|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG") << erro
        << u"linha 2, Quantidade"_qs
        << u"tem 2 casa(s) decimal(is); esperado um número com vírgula e 3"_qs;
    QTest::newRow("Vlr.Unitario without decimals")
        << item(2, "A1|1500,000|2|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG") << erro
        << u"linha 2, Vlr.Unitário"_qs << u"\"2\" tem 0 casa(s)"_qs;
    // The largest unit value accepted is 922337203685477,58 (see soundFileHasNoFinding), so one
    // cent more is already refused.
    QTest::newRow("Vlr.Unitario just beyond the money range")
        << item(2, "A1|1500,000|922337203685477,59|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG")
        << erro << u"linha 2, Vlr.Unitário"_qs << u"é grande demais para um valor"_qs;
    QTest::newRow("Vlr.Unitario of nineteen digits")
        << item(2, "A1|1500,000|1000000000000000000,00|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG")
        << erro << u"linha 2, Vlr.Unitário"_qs << u"é grande demais para um valor"_qs;
    // Twenty digits must be refused as well, not turned into a smaller value that would then pass.
    QTest::newRow("Vlr.Unitario of twenty digits wrapped round")
        << item(2, "A1|1500,000|18446744073709551618,00|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG")
        << erro << u"linha 2, Vlr.Unitário"_qs << u"é grande demais para um valor"_qs;
    QTest::newRow("Quantidade negative")
        << item(2, "A1|-1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG") << erro
        << u"linha 2, Quantidade"_qs << u"é negativo"_qs;
    QTest::newRow("%ICMS negative")
        << item(2, "A1|1500,000|2,50|3750,00|-18,00|0,00|0,00|675,00|0|Acucar|KG") << erro
        << u"linha 2, %ICMS"_qs << u"é negativo"_qs;
    QTest::newRow("Preco final not a number")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|abc|675,00|0|Acucar|KG") << erro
        << u"linha 2, Preço final"_qs << u"\"abc\" não é um número"_qs;
    QTest::newRow("IVA-ST empty") << item(
        2, "A1|1500,000|2,50|3750,00|18,00||0,00|675,00|0|Acucar|KG")
                                  << erro << u"linha 2, IVA-ST"_qs << u"vazio"_qs;
    QTest::newRow("Quantidade zero")
        << item(2, "A1|0,000|2,50|0,00|18,00|0,00|0,00|0,00|0|Acucar|KG") << aviso
        << u"linha 2, Quantidade"_qs << u"quantidade zero"_qs;
    // The message shows the computation, 1500,000 × 2,50 = 3750,00, next to the 3750,01 that was
    // typed.
    QTest::newRow("Vlr.Total differs")
        << item(2, "A1|1500,000|2,50|3750,01|18,00|0,00|0,00|675,00|0|Acucar|KG") << aviso
        << u"linha 2, Vlr.Total"_qs << u"(1500,000 × 2,50 = 3750,00)"_qs;
    QTest::newRow("Vlr.Imposto differs")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,01|0|Acucar|KG") << aviso
        << u"linha 2, Vlr.Imposto"_qs << u"imposto calculado (675,00"_qs;
    // 0,28 is typed where 0,27 is computed: 18% of 1,5178 is 0,2732.
    QTest::newRow("Vlr.Imposto from the four-decimal total")
        << item(3, "B2|1,234|1,23|1,52|18,00|0,00|0,00|0,28|1|Feijao|UN") << aviso
        << u"linha 3, Vlr.Imposto"_qs << u"(0,27 ="_qs;
    // %ICMS over 100 is an error. The tax 3750,38 is what 100,01% of 3750,00 gives, so the rate is
    // the only thing wrong.
    QTest::newRow("%ICMS above 100")
        << item(2, "A1|1500,000|2,50|3750,00|100,01|0,00|0,00|3750,38|0|Acucar|KG") << erro
        << u"linha 2, %ICMS"_qs << u"passa de 100"_qs;
    QTest::newRow("Tipo with a letter")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|A|Acucar|KG") << erro
        << u"linha 2, Tipo"_qs << u"\"A\"; esperado um número de 1 a 3 dígitos"_qs;
    QTest::newRow("Tipo of four digits")
        << item(2, "A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|1000|Acucar|KG") << erro
        << u"linha 2, Tipo"_qs << u"1 a 3 dígitos"_qs;

    // totals
    QTest::newRow("ICMS devido differs")
        << withLine(4, "3|0,00|675,00|675,00|0") << aviso << u"linha 4, ICMS Total devido"_qs
        << u"soma dos impostos dos itens (675,27)"_qs;
    // The value to collect must be ICMS due minus the credit balance used: 675,27 − 100,00 =
    // 575,27, not 675,27.
    QTest::newRow("ICMS a recolher differs")
        << withLine(4, "3|100,00|675,27|675,27|0") << aviso << u"linha 4, ICMS a recolher"_qs
        << u"menos Saldo credor (575,27)"_qs;
    // 675,27 − 700,00 = −24,73 matches the formula, so only the negative value is a warning.
    QTest::newRow("ICMS a recolher negative")
        << withLine(4, "3|700,00|675,27|-24,73|0") << aviso << u"linha 4, ICMS a recolher"_qs
        << u"\"-24,73\" é negativo"_qs;
    // Thousands points are an error here too, in a totals field.
    QTest::newRow("Saldo credor with group points")
        << withLine(4, "3|1.000,00|675,27|-324,73|0") << erro
        << u"linha 4, Saldo credor aproveitado"_qs << u"ponto de milhar"_qs;
    QTest::newRow("Qtd.Parcelas not whole")
        << withLine(4, "3|0,00|675,27|675,27|1,5") << erro << u"linha 4, Qtd.Parcelas"_qs
        << u"\"1,5\" não é um número inteiro"_qs;
}

void tst_StockFileChecker::findings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(StockFinding::Severity, severity);
    QFETCH(QString, where);
    QFETCH(QString, message);
    // Passes when any finding matches in severity, place and message part. Other findings, such as
    // the item count after a line is replaced, may come as well.
    const QList<StockFinding> found = findingsOf(bytes);
    const bool present = std::any_of(found.begin(), found.end(), [&](const StockFinding &f) {
        return f.severity == severity && f.where() == where && f.message.contains(message);
    });
    QVERIFY2(present,
        qPrintable(u"expected \""_qs + where + u"\" with \""_qs + message + u"\"; found:\n"_qs
            + listed(found)));
}

void tst_StockFileChecker::soundFileHasNoFinding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("numeric CNPJ") << fileOf(BaseLines);
    // A letters-and-digits CNPJ, Finalidade 2 and a date equal to Today together give no finding.
    QTest::newRow("alphanumeric CNPJ")
        << withLine(1, "1|12ABC34501DE35|110042490114|Mercearia Sao Joao|2|2|15/01/2026");
    // 675,27 − 75,27 = 600,00 to collect, in 3 instalments.
    QTest::newRow("credit balance used") << withLine(4, "3|75,27|675,27|600,00|3");
    // Leading zeros are no significant digits, however many.
    QTest::newRow("leading zeros") << withLine(
        2, "2|A1|1500,000|0000000000000000000000002,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG");
    // 0,001 × 922337203685477,58 = 922337203685,47758, which rounds to 922337203685,48. With 0%
    // ICMS, the tax is 0,00, and the totals are B2's 0,27 alone.
    QTest::newRow("the largest unit value") << fileOf(
        { BaseLines[0], "2|A1|0,001|922337203685477,58|922337203685,48|0,00|0,00|0,00|0,00|0|A|KG",
            BaseLines[2], "3|0,00|0,27|0,27|0" });
    // A header that declares 0 items, followed directly by the totals, is a sound file.
    QTest::newRow("no item") << fileOf(
        { "1|11222333000181|110042490114|M|1|0|01/01/2025", "3|0,00|0,00|0,00|0" });
    // With a 0,00 rate, a tax of 0,00 is right. The totals then sum to A1's 675,00 alone.
    QTest::newRow("a tax typed at zero rate") << fileOf({ BaseLines[0], BaseLines[1],
        "2|B2|1,234|1,23|1,52|0,00|0,00|0,00|0,00|1|Feijao|UN", "3|0,00|675,00|675,00|0" });
}

void tst_StockFileChecker::soundFileHasNoFinding()
{
    QFETCH(QByteArray, bytes);
    const QList<StockFinding> found = findingsOf(bytes);
    QVERIFY2(found.isEmpty(), qPrintable(listed(found)));
}

void tst_StockFileChecker::piecesOfAnySizeGiveTheSameFindings()
{
    // Findings on several lines, a line split across pieces, the mark split too.
    QList<QByteArray> lines = BaseLines;
    lines[1] = "2|A1|1.500,000|2,50|3750,01|18,00|0,00|0,00|675,00|0|Acucar|KG";
    lines.append("9|x");
    // Only the line end before B2 becomes a bare LF. The others stay CR LF.
    const QByteArray bytes = fileOf(lines).replace("\r\n2|B2", "\n2|B2");
    const QList<StockFinding> whole = findingsOf(bytes);
    QVERIFY(whole.size() >= 4);
    for (int size : { 1, 2, 7, 64 }) {
        QList<StockFinding> pieces;
        StockFileChecker checker([&](StockFinding &&f) { pieces.append(f); }, Today);
        for (qsizetype at = 0; at < bytes.size(); at += size)
            checker.addBytes(
                QByteArrayView(bytes).sliced(at, qMin<qsizetype>(size, bytes.size() - at)));
        const StockFileChecker::Summary summary = checker.finish();
        QCOMPARE(pieces, whole);
        QCOMPARE(summary.lines, 5);
        // Counts 2 items: the "9|x" line is counted as a line, not as an item.
        QCOMPARE(summary.items, 2);
        QCOMPARE(summary.erros + summary.avisos, whole.size());
    }
}

void tst_StockFileChecker::tooLongLineIsPassedOverAndTheRestChecked()
{
    QList<QByteArray> lines = BaseLines;
    lines.insert(2, "2|" + QByteArray(StockFileChecker::MaxLineLength + 10, 'x'));
    lines[3] = "2|B2|1,234|1,23|1,52|18,00|0,00|0,00|0,27|1||UN"; // after the long line
    QList<StockFinding> found;
    StockFileChecker checker([&](StockFinding &&f) { found.append(f); }, Today);
    const QByteArray bytes = fileOf(lines);
    // Pieces of 4096 bytes split the long line over several calls to addBytes.
    for (qsizetype at = 0; at < bytes.size(); at += 4096)
        checker.addBytes(
            QByteArrayView(bytes).sliced(at, qMin<qsizetype>(4096, bytes.size() - at)));
    checker.finish();
    QVERIFY2(found.size() >= 2, qPrintable(listed(found)));
    QCOMPARE(found[0].where(), u"linha 3"_qs);
    QVERIFY(found[0].message.startsWith(u"linha com mais de"_qs));
    // The next finding, at linha 4, shows that checking goes on after the long line and that the
    // long line still counts in the numbering.
    QCOMPARE(found[1].where(), u"linha 4, Descrição"_qs);
}

void tst_StockFileChecker::repeatedCodesAmongMany_data()
{
    // How many items the header declares decides how the table of codes is set up: at once,
    // grown several times, not at all, or bounded by the file's size.
    QTest::addColumn<QByteArray>("declared");
    // 3003 matches the items exactly: 3000 distinct codes plus 3 repeated ones.
    QTest::newRow("the count of the items") << QByteArray("3003");
    QTest::newRow("one item: the table grows") << QByteArray("1");
    QTest::newRow("no count") << QByteArray("x");
    QTest::newRow("far more than the file holds") << QByteArray("999999999999");
}

void tst_StockFileChecker::repeatedCodesAmongMany()
{
    QFETCH(QByteArray, declared);
    constexpr int Distinct = 3000;
    QList<QByteArray> lines
        = { "1|11222333000181|110042490114|Mercearia Sao Joao|1|" + declared + "|31/12/2025" };
    const auto itemLine = [](const QByteArray &code) {
        return "2|" + code + "|1,000|2,50|2,50|18,00|0,00|0,00|0,45|0|Produto|UN";
    };
    for (int i = 1; i <= Distinct; ++i)
        lines.append(itemLine("C" + QByteArray::number(i)));
    // The first code, one from the middle and the last come again; "C1" is also the start of
    // "C10", "C100"..., which must not count as the same code.
    for (const QByteArray code : { "C1500", "C1", "C3000" })
        lines.append(itemLine(code));
    // Each item is 1 × 2,50 with 18% tax 0,45, and 3003 × 0,45 = 1351,35.
    lines.append("3|0,00|1351,35|1351,35|0");

    QStringList repeated;
    StockFileChecker::checkBytes(
        fileOf(lines),
        [&](StockFinding &&f) {
            // Keeps only findings about Codigo, so the findings about the declared count in the
            // other rows do not matter here.
            if (f.column == StockColumn::Codigo)
                repeated.append(f.toText());
        },
        Today);
    // Each repeat names the line where its code first appears: C1500 at 1501, C1 at 2 and C3000 at
    // 3001. C10 and C100 do not count as repeats of C1.
    QCOMPARE(repeated,
        QStringList({ u"linha 3002, Código: aviso: \"C1500\" repetido; já aparece na linha 1501"_qs,
            u"linha 3003, Código: aviso: \"C1\" repetido; já aparece na linha 2"_qs,
            u"linha 3004, Código: aviso: \"C3000\" repetido; já aparece na linha 3001"_qs }));
}

void tst_StockFileChecker::findingTexts()
{
    const QList<StockFinding> found
        = findingsOf(withLine(2, "2|A1|1500,000|2,50|3750,01|18,00|0,00|0,00|675,00|0|Acucar|KG"));
    QCOMPARE(found.size(), 1);
    // The whole text has the form "place: severity: message". The multiplication sign and the
    // comma decimals are part of it.
    QCOMPARE(found[0].toText(),
        u"linha 2, Vlr.Total: aviso: \"3750,01\" difere de Quantidade × Vlr.Unitário "
        "(1500,000 × 2,50 = 3750,00)"_qs);
}

void tst_StockFileChecker::fileThatCannotBeRead()
{
    QTemporaryDir dir;
    // A name that does not exist in a new, empty temporary folder cannot be opened. The Result is
    // false, and its message starts with a line ending in CR.
    const Result<StockFileChecker::Summary> missing
        = StockFileChecker::checkFile(dir.filePath(u"nada.txt"_qs), {}, Today);
    QVERIFY(!missing);
    QVERIFY(missing.message().startsWith(u"Falha na abertura do arquivo!\r"_qs));
    const Result<StockFileChecker::Summary> folder
        = StockFileChecker::checkFile(dir.path(), {}, Today);
    QVERIFY(!folder);
    QVERIFY(folder.message().contains(u"não é um arquivo comum"_qs));
}

void tst_StockFileChecker::fileOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Cat44.txt"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(withLine(4, "3|0,00|675,00|675,00|0"));
    file.close();
    QList<StockFinding> found;
    const Result<StockFileChecker::Summary> summary = StockFileChecker::checkFile(
        path, [&](StockFinding &&f) { found.append(f); }, Today);
    QVERIFY(summary);
    QCOMPARE(summary->avisos, 1);
    QCOMPARE(summary->erros, 0);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].line, 4);
    QCOMPARE(found[0].field, StockField::ICMSDevido);
}

QTEST_GUILESS_MAIN(tst_StockFileChecker)
#include "tst_stockfilechecker.moc"
