/*
 * Checks the header, item and totals records of a stock file, each value given as raw UTF-8 bytes.
 * Each problem goes to the sink as a StockFinding, and errors and warnings are counted. Findings
 * carry the line or row last given to setPlace(). checkItem() remembers codes so it can flag
 * repeats, and it sums the items' taxes. checkTotals() compares that sum with ICMS Total devido,
 * so it only makes sense after the items. Numbers are read in the file's comma form and
 * cross-checked the way the window values a row.
 */
#include "StockRecordChecker.h"

#include "Cnpj.h"
#include "InscricaoEstadualSP.h"
#include "ItemValuation.h"
#include "RecordBreak.h"
#include "StockFileNumber.h"

#include "DateText.h"
#include "VisibleText.h"

#include <limits>

using Severity = StockFinding::Severity;

namespace {

QString shown(QStringView text)
{
    return VisibleText::quoted(text, std::numeric_limits<qsizetype>::max());
}

QString shown(QByteArrayView text)
{
    return shown(VisibleText::fromUtf8(text));
}

/// " (tem o caractere <U+FEFF>)" for a text with a character that cannot be seen, which is
/// then the likely reason it is refused; else empty.
QString invisibleNote(QStringView text)
{
    if (const std::optional<char32_t> c = VisibleText::firstInvisible(text))
        return QStringLiteral(" (tem o caractere ") + VisibleText::name(*c) + u')';
    return {};
}

QString invisibleNote(QByteArrayView text)
{
    for (char c : text) {
        // A byte from 0x20 to 0x7E is a visible ASCII character. Only text with some other byte is
        // decoded and searched, so plain printable ASCII returns empty without a decode.
        if (uchar(c) < 0x20 || uchar(c) >= 0x7F) // only these can be invisible
            return invisibleNote(VisibleText::fromUtf8(text));
    }
    return {};
}

QString example(int decimals)
{
    return decimals == 3 ? QStringLiteral("1500,000") : QStringLiteral("1234,50");
}

int decimalsOf(StockColumn column)
{
    // Quantidade carries three decimals and every other item number two; example() gives a sample
    // in the matching form.
    return column == StockColumn::Quantidade ? 3 : 2;
}

/// What was wrong with a number, naming the value and the form expected.
QString numberMessage(QByteArrayView text, const StockFileNumber::Reading &reading, int decimals)
{
    using StockFileNumber::Problem;
    const QString form = QStringLiteral("um número com vírgula e %1 casas decimais, sem pontos "
                                        "de milhar (ex.: %2)")
                             .arg(decimals)
                             .arg(example(decimals));
    // Every message but TooLarge ends with the expected form. NotNumber, and None, which the
    // callers here never pass, fall through to the general "não é um número" message with its
    // invisible-character note.
    switch (reading.problem) {
    case Problem::Empty:
        return QStringLiteral("vazio; esperado ") + form;
    case Problem::GroupPoints:
        return shown(text) + QStringLiteral(" tem ponto de milhar; esperado ") + form;
    case Problem::Decimals:
        return shown(text)
            + QStringLiteral(" tem %1 casa(s) decimal(is); esperado ").arg(reading.decimals) + form;
    case Problem::TooLarge:
        return shown(text) + QStringLiteral(" é grande demais para um valor");
    case Problem::NotNumber:
    case Problem::None:
        break;
    }
    return shown(text) + QStringLiteral(" não é um número") + invisibleNote(text)
        + QStringLiteral("; esperado ") + form;
}

// Pads or cuts toText() to exactly `decimals` places after the comma. With 2, "12" becomes "12,00"
// and "12,5" becomes "12,50", while "12,345" is truncated, not rounded, to "12,34".
QString moneyText(Money value, int decimals)
{
    // The plain form with the column's decimals, as the file writes it.
    QString text = value.toText();
    qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        text += u',';
        comma = text.size() - 1;
    }
    const qsizetype have = text.size() - comma - 1;
    if (have < decimals)
        text += QString(decimals - have, u'0');
    else if (have > decimals)
        text.truncate(comma + 1 + decimals);
    return text;
}

bool isBlank(QByteArrayView text)
{
    // Only spaces count, so an empty value is blank and a value with a tab is not.
    for (char c : text) {
        if (c != ' ')
            return false;
    }
    return true;
}

bool allDigits(QByteArrayView text)
{
    // Empty text is not all digits, so an empty Tipo or QtdParcelas is reported.
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

// An invalid `today` turns off the future-date warning in checkDate().
StockRecordChecker::StockRecordChecker(QDate today, Sink sink)
    : m_today(today)
    , m_sink(std::move(sink))
{
}

StockRecordChecker::~StockRecordChecker() = default;

void StockRecordChecker::expectItems(qint64 count)
{
    m_codes.reserve(count);
}

void StockRecordChecker::prefetchCode(QByteArrayView code) const
{
    m_codes.prefetch(code);
}

void StockRecordChecker::setPlace(qint64 line, qint64 row)
{
    m_line = line;
    m_row = row;
}

void StockRecordChecker::report(Severity severity, std::optional<StockField> field,
    std::optional<StockColumn> column, const QString &message)
{
    (severity == Severity::Erro ? m_erros : m_avisos) += 1;
    if (m_sink)
        m_sink(StockFinding { severity, m_line, field, m_row, column, message });
}

// ---- header ----

void StockRecordChecker::checkHeader(const HeaderValues &values)
{
    // Header values in the file's order: CNPJ, Inscricao, Nome, Finalidade, Data.
    checkCnpj(values[0]);
    checkInscricao(values[1]);
    const QByteArrayView nome = values[2];
    if (isBlank(nome))
        reportField(
            Severity::Erro, StockField::Nome, QStringLiteral("vazio; esperado o nome da empresa"));
    const QByteArrayView finalidade = values[3];
    // Only the exact one-byte values pass, so " 1" or "01" is refused.
    if (finalidade != "1" && finalidade != "2") {
        reportField(Severity::Erro, StockField::Finalidade,
            shown(finalidade) + invisibleNote(finalidade)
                + QStringLiteral(" não é uma finalidade; esperado \"1\" (normal) ou \"2\" "
                                 "(substitutivo total)"));
    }
    checkDate(values[4]);
}

void StockRecordChecker::checkCnpj(QByteArrayView bytes)
{
    const QString text = VisibleText::fromUtf8(bytes);
    const QString value = shown(text);
    // Any character that Cnpj::significant() drops, such as a point, slash or space, makes the
    // text differ. The later checks go from form to length to the last two characters to
    // repetition to check digits, each stopping at its first failure.
    if (Cnpj::significant(text) != text) {
        reportField(Severity::Erro, StockField::CNPJ,
            value + invisibleNote(text)
                + QStringLiteral(" tem caracteres além de dígitos e letras maiúsculas; "
                                 "esperados os 14 caracteres do CNPJ, sem pontos, barra "
                                 "ou traço"));
        return;
    }
    if (text.size() != Cnpj::Length) {
        reportField(Severity::Erro, StockField::CNPJ,
            value + QStringLiteral(" tem %1 caractere(s); esperados 14").arg(text.size()));
        return;
    }
    // The length is 14 by now, so indices 12 and 13 exist.
    if (!(text[12].isDigit() && text[13].isDigit())) {
        reportField(Severity::Erro, StockField::CNPJ,
            value
                + QStringLiteral(" termina em letra; os dois últimos caracteres (dígitos "
                                 "verificadores) são sempre dígitos"));
        return;
    }
    // A value of one repeated character, such as fourteen zeros, is refused as such before the
    // check digits are tested.
    if (text.count(text.front()) == text.size()) {
        reportField(Severity::Erro, StockField::CNPJ,
            value + QStringLiteral(" repete um só caractere; não é um CNPJ válido"));
        return;
    }
    // The check digits are computed from the first Cnpj::LetterPositions characters and compared
    // with the last two.
    const QString expected = Cnpj::checkDigits(QStringView(text).first(Cnpj::LetterPositions));
    if (expected != QStringView(text).last(2)) {
        reportField(Severity::Erro, StockField::CNPJ,
            value
                + QStringLiteral(": dígitos verificadores %1; esperados %2")
                      .arg(text.last(2), expected));
    }
}

void StockRecordChecker::checkInscricao(QByteArrayView bytes)
{
    using namespace InscricaoEstadualSP;
    const QString text = VisibleText::fromUtf8(bytes);
    const QString value = shown(text);
    if (significant(text) != text) {
        reportField(Severity::Erro, StockField::Inscricao,
            value + invisibleNote(text)
                + QStringLiteral(" tem caracteres além de dígitos; esperados os 12 "
                                 "dígitos da inscrição estadual de São Paulo"));
        return;
    }
    const QString expected = expectedCheckDigits(text);
    // An empty result means expectedCheckDigits() found no shape it can check, and this is
    // reported as a length problem.
    if (expected.isEmpty()) {
        reportField(Severity::Erro, StockField::Inscricao,
            value
                + QStringLiteral(" tem %1 caractere(s); esperados os 12 dígitos da "
                                 "inscrição estadual de São Paulo (ou \"P\" e 12 "
                                 "dígitos, de produtor rural)")
                      .arg(text.size()));
        return;
    }
    // A valid common or rural form ends the check; the branches below only say which check digit
    // failed.
    if (formOf(text) != Form::Invalid)
        return;
    // The rural producer's form has its single check digit at index 9.
    if (text.startsWith(u'P')) {
        reportField(Severity::Erro, StockField::Inscricao,
            value
                + QStringLiteral(": dígito verificador %1; esperado %2")
                      .arg(text.at(9))
                      .arg(expected));
        return;
    }
    // The common form's two check digits sit at indices 8 and 11, and are compared in order with
    // the two expected ones.
    const QString found = QString(text.at(8)) + text.at(11);
    if (found.front() == expected.front()) {
        // The stock file keeps only the digits: a rural producer's "P" is not written, and
        // its number then fails the common form's second check digit alone.
        reportField(Severity::Erro, StockField::Inscricao,
            value
                + QStringLiteral(": o 12º dígito não confere (esperado %1); só estaria "
                                 "certa como inscrição de produtor rural (\"P\"%2), "
                                 "cuja letra não vai para o arquivo")
                      .arg(expected.back())
                      .arg(text));
        return;
    }
    reportField(Severity::Erro, StockField::Inscricao,
        value
            + QStringLiteral(": dígitos verificadores (9º e 12º) %1; esperados %2")
                  .arg(found, expected));
}

void StockRecordChecker::checkDate(QByteArrayView bytes)
{
    const QString text = VisibleText::fromUtf8(bytes);
    // All zeros means the date was never filled in, so it gets its own message apart from other
    // bad dates.
    if (text == u"00/00/0000") {
        reportField(Severity::Erro, StockField::Data,
            QStringLiteral("\"00/00/0000\": a data do levantamento não foi preenchida; "
                           "esperada uma data dd/mm/aaaa"));
        return;
    }
    // A text of any length but ten, such as "1/1/2025", is refused without being read.
    const std::optional<QDate> date = text.size() == 10 ? DateText::read(text) : std::nullopt;
    if (!date) {
        reportField(Severity::Erro, StockField::Data,
            shown(text) + QStringLiteral(" não é uma data válida") + invisibleNote(text)
                + QStringLiteral("; esperada dd/mm/aaaa (ex.: 31/12/2025)"));
        return;
    }
    // A date equal to today passes; only a later one is warned about.
    if (m_today.isValid() && *date > m_today) {
        reportField(Severity::Aviso, StockField::Data,
            shown(text) + QStringLiteral(" é uma data futura (hoje é ")
                + m_today.toString(QStringLiteral("dd/MM/yyyy")) + u')');
    }
}

// ---- items ----

void StockRecordChecker::checkText(StockColumn column, QByteArrayView text)
{
    // A blank value gets this one finding and no control or UTF-8 checks.
    if (isBlank(text)) {
        reportColumn(Severity::Erro, column, QStringLiteral("vazio; esperado um texto"));
        return;
    }
    const auto controlCharacter = [&](char32_t c, const QString &value) {
        reportColumn(Severity::Erro, column,
            value + QStringLiteral(" tem o caractere de controle ") + VisibleText::name(c));
    };
    bool ascii = true;
    for (char c : text) {
        // ASCII controls and DEL are caught on the raw bytes, and the first one ends the check. A
        // byte from 0x80 up only marks the text as needing a decode.
        if (uchar(c) < 0x20 || uchar(c) == 0x7F) {
            controlCharacter(uchar(c), shown(text));
            return;
        }
        ascii = ascii && uchar(c) < 0x80;
    }
    // Invalid UTF-8, C1 controls and invisible characters all need a byte from 0x80 up, so pure
    // ASCII is done.
    if (ascii)
        return;
    if (!text.isValidUtf8()) {
        reportColumn(
            Severity::Erro, column, QStringLiteral("texto que não é UTF-8 válido: ") + shown(text));
        return;
    }
    // Beyond ASCII: the C1 controls and the line separators break a record as the ASCII
    // controls do; a character that shows as nothing is text, but seldom meant.
    const QString decoded = VisibleText::fromUtf8(text);
    for (QChar c : decoded) {
        if (RecordBreak::breaksRecord(c.unicode())) {
            controlCharacter(c.unicode(), shown(decoded));
            return;
        }
    }
    if (const std::optional<char32_t> c = VisibleText::firstInvisible(decoded)) {
        reportColumn(Severity::Aviso, column,
            shown(decoded) + QStringLiteral(" tem o caractere invisível ") + VisibleText::name(*c)
                + QStringLiteral("; confira se faz parte do texto"));
    }
}

void StockRecordChecker::reportNumber(
    StockColumn column, QByteArrayView text, const StockFileNumber::Reading &reading)
{
    // Reached only for a rejected reading. With no read problem, the value must be a negative one
    // in a column that forbids it.
    if (reading.problem != StockFileNumber::Problem::None) {
        reportColumn(Severity::Erro, column, numberMessage(text, reading, decimalsOf(column)));
        return;
    }
    reportColumn(Severity::Erro, column,
        shown(text) + QStringLiteral(" é negativo; ") + stockColumnTitle(column)
            + QStringLiteral(" não pode ser negativo"));
}

std::optional<Money> StockRecordChecker::itemNumber(StockColumn column, QByteArrayView text)
{
    const StockFileNumber::Reading reading = StockFileNumber::read(text, decimalsOf(column));
    // Imposto alone may be negative. checkItem() warns about a negative tax instead of refusing
    // it.
    if (reading.problem == StockFileNumber::Problem::None
        && (!reading.value.isNegative() || column == StockColumn::Imposto)) {
        return reading.value;
    }
    reportNumber(column, text, reading);
    return std::nullopt;
}

void StockRecordChecker::checkItem(const ItemValues &values)
{
    // values in the file's order: Codigo, Quantidade, Unitario, Total, PerICMS, PerIVA,
    // PrecoFinal, Imposto, Tipo, Descricao, Unidade
    const QByteArrayView codigo = values[0];
    checkText(StockColumn::Codigo, codigo);
    if (!isBlank(codigo)) {
        // A repeat is remembered by file line when there is one, else by item row, and the message
        // names the same kind of place.
        const qint64 place = m_line > 0 ? m_line : m_row;
        // A nonzero result is the place where the code first appeared; zero means the code is new.
        if (const qint64 first = m_codes.insert(codigo, place)) {
            reportColumn(Severity::Aviso, StockColumn::Codigo,
                shown(codigo) + QStringLiteral(" repetido; já aparece ")
                    + (m_line > 0 ? QStringLiteral("na linha ") : QStringLiteral("no item "))
                    + QString::number(first));
        }
    }
    checkText(StockColumn::Descricao, values[9]);
    checkText(StockColumn::Unidade, values[10]);

    // Every number is read even when an earlier one fails, so each bad value gets its own finding.
    // PerIVA and PrecoFinal are read only to be checked.
    const std::optional<Money> quantidade = itemNumber(StockColumn::Quantidade, values[1]);
    const std::optional<Money> unitario = itemNumber(StockColumn::Unitario, values[2]);
    const std::optional<Money> total = itemNumber(StockColumn::Total, values[3]);
    const std::optional<Money> perICMS = itemNumber(StockColumn::PerICMS, values[4]);
    itemNumber(StockColumn::PerIVA, values[5]);
    itemNumber(StockColumn::PrecoFinal, values[6]);
    const std::optional<Money> imposto = itemNumber(StockColumn::Imposto, values[7]);

    const QByteArrayView tipo = values[8];
    // Tipo must be one to three digits: "0" and "123" pass, while "1234" and "" do not.
    if (!allDigits(tipo) || tipo.size() > 3) {
        reportColumn(Severity::Erro, StockColumn::Tipo,
            shown(tipo) + invisibleNote(tipo)
                + QStringLiteral("; esperado um número de 1 a 3 dígitos"));
    }

    if (quantidade && quantidade->isZero()) {
        reportColumn(Severity::Aviso, StockColumn::Quantidade,
            QStringLiteral("\"0,000\": quantidade zero; esperada uma quantidade maior "
                           "que zero"));
    }
    // Money::Scale raw units make one whole unit, so this compares with 100: "100,01" is an error
    // and "100,00" is not.
    if (perICMS && *perICMS > Money::fromRaw(100 * Money::Scale)) {
        reportColumn(Severity::Erro, StockColumn::PerICMS,
            shown(values[4]) + QStringLiteral(" passa de 100; esperada uma alíquota de 0 a 100"));
    }
    if (imposto && imposto->isNegative()) {
        reportColumn(Severity::Aviso, StockColumn::Imposto,
            shown(values[7]) + QStringLiteral(" é negativo"));
    }

    // Valued as the window values the row: the total from the quantity and unit value shown,
    // the tax from the four-decimal total.
    const std::optional<Money> computed
        = quantidade && unitario ? ItemValuation::total(*quantidade, *unitario) : std::nullopt;
    // Both sides hold two decimals here: the computed product goes through shownWithTwoDecimals()
    // before it is compared with the Total read.
    if (computed && total) {
        const Money expected = ItemValuation::shownWithTwoDecimals(*computed);
        if (expected != *total) {
            reportColumn(Severity::Aviso, StockColumn::Total,
                shown(values[3]) + QStringLiteral(" difere de Quantidade × Vlr.Unitário (")
                    + VisibleText::shown(VisibleText::fromUtf8(values[1])) + QStringLiteral(" × ")
                    + VisibleText::shown(VisibleText::fromUtf8(values[2])) + QStringLiteral(" = ")
                    + moneyText(expected, 2) + u')');
        }
    }
    if (computed && perICMS && imposto) {
        // When tax() gives no value, Imposto is not compared.
        if (const std::optional<Money> tax = ItemValuation::tax(*computed, *perICMS)) {
            const Money expected = ItemValuation::shownWithTwoDecimals(*tax);
            if (expected != *imposto) {
                reportColumn(Severity::Aviso, StockColumn::Imposto,
                    shown(values[7]) + QStringLiteral(" difere do imposto calculado (")
                        + moneyText(expected, 2) + QStringLiteral(" = ")
                        + moneyText(ItemValuation::shownWithTwoDecimals(*computed), 2)
                        + QStringLiteral(" × ")
                        + VisibleText::shown(VisibleText::fromUtf8(values[4]))
                        + QStringLiteral("%)"));
            }
        }
    }

    // One unreadable Imposto, or a sum that plus() cannot hold, leaves the sum unknown for the
    // rest of the file, and checkTotals() then skips its comparison with ICMS Total devido.
    if (!imposto) {
        m_taxSumKnown = false;
    } else if (m_taxSumKnown) {
        if (const std::optional<Money> sum = m_taxSum.plus(*imposto))
            m_taxSum = *sum;
        else
            m_taxSumKnown = false;
    }
}

// ---- totals ----

std::optional<Money> StockRecordChecker::totalsNumber(StockField field, QByteArrayView text)
{
    // Totals values always take two decimals.
    const StockFileNumber::Reading reading = StockFileNumber::read(text, 2);
    if (reading.problem != StockFileNumber::Problem::None) {
        reportField(Severity::Erro, field, numberMessage(text, reading, 2));
        return std::nullopt;
    }
    // A negative total is only a warning, and the value still takes part in the cross-checks
    // below.
    if (reading.value.isNegative()) {
        reportField(Severity::Aviso, field, shown(text) + QStringLiteral(" é negativo"));
    }
    return reading.value;
}

void StockRecordChecker::checkTotals(const TotalsValues &values)
{
    const std::optional<Money> saldo = totalsNumber(StockField::SaldoCredor, values[0]);
    const std::optional<Money> devido = totalsNumber(StockField::ICMSDevido, values[1]);
    const std::optional<Money> recolher = totalsNumber(StockField::ICMSRecolher, values[2]);
    // Any number of digits passes here, unlike Tipo's three.
    if (!allDigits(values[3])) {
        reportField(Severity::Erro, StockField::QtdParcelas,
            shown(values[3]) + QStringLiteral(" não é um número inteiro; esperados só dígitos"));
    }
    // The comparison is made only when every item's tax was read and summed.
    if (devido && m_taxSumKnown && *devido != m_taxSum) {
        reportField(Severity::Aviso, StockField::ICMSDevido,
            shown(values[1]) + QStringLiteral(" difere da soma dos impostos dos itens (")
                + moneyText(m_taxSum, 2) + u')');
    }
    if (recolher && devido && saldo) {
        // When minus() gives no value, no comparison is made. With devido 1000,00 and saldo
        // 200,00, a recolher other than 800,00 is warned about.
        const std::optional<Money> expected = devido->minus(*saldo);
        if (expected && *expected != *recolher) {
            reportField(Severity::Aviso, StockField::ICMSRecolher,
                shown(values[2])
                    + QStringLiteral(" difere de ICMS Total devido menos Saldo credor (")
                    + moneyText(*expected, 2) + u')');
        }
    }
}
