/*
 * Checks an in-memory declaration by turning each value into the bytes the stock file would hold
 * and handing them to StockRecordChecker, which applies the file's rules and sends findings to the
 * sink. Before each part is checked, the place is set: header and totals at (0, 0), and each item
 * at the row counted from 1 by checkItem calls, so findings name grid rows rather than file lines.
 * Values that would break a record are reported here first, and the record checks still run on
 * them afterwards.
 */
#include "DeclarationChecker.h"

#include "Cnpj.h"
#include "InscricaoEstadualSP.h"
#include "RecordBreak.h"
#include "StockFileFormat.h"
#include "StockRecordChecker.h"
#include "StockText.h"

namespace {

// For example, "1.234,56" becomes "1234,56", the form numbers take in the file.
QString withoutPoints(QStringView text)
{
    QString result = text.toString();
    result.remove(u'.');
    return result;
}

// Every column not listed here is numeric and loses its group points before it is checked.
bool isNumber(StockColumn column)
{
    switch (column) {
    case StockColumn::Codigo:
    case StockColumn::Descricao:
    case StockColumn::Unidade:
    case StockColumn::Tipo:
        return false;
    default:
        return true;
    }
}

const QString BreaksRecordMessage
    = QStringLiteral("contém \"|\" ou caractere de controle; o arquivo não pode ser gravado assim");

} // namespace

DeclarationChecker::DeclarationChecker(Sink sink, QDate today)
    : m_records(today, std::move(sink))
{
}

void DeclarationChecker::checkHeader(const StockHeader &h)
{
    using Severity = StockFinding::Severity;
    m_records.setPlace(0, 0);
    const std::array<std::pair<StockField, const QString *>, 3> texts = { {
        { StockField::Nome, &h.nome },
        { StockField::Finalidade, &h.finalidade },
        { StockField::Data, &h.data },
    } };
    for (const auto &[field, text] : texts) {
        if (RecordBreak::breaksRecord(*text))
            m_records.report(Severity::Erro, field, std::nullopt, BreaksRecordMessage);
    }
    // The registry numbers are reduced to their significant form and the name loses its accents,
    // as the writer puts them in the file; finalidade and data pass as typed.
    const QByteArray cnpj = Cnpj::significant(h.cnpj).toUtf8();
    const QByteArray inscricao = InscricaoEstadualSP::significant(h.inscricao).toUtf8();
    const QByteArray nome = SemAcento(h.nome).toUtf8();
    const QByteArray finalidade = h.finalidade.toUtf8();
    const QByteArray data = h.data.toUtf8();
    m_records.checkHeader({ cnpj, inscricao, nome, finalidade, data });
}

void DeclarationChecker::checkItem(const StockItem &item)
{
    using Severity = StockFinding::Severity;
    m_records.setPlace(0, ++m_row);
    StockRecordChecker::ItemValues values;
    for (std::size_t k = 0; k < StockFileFormat::ItemColumns.size(); ++k) {
        const StockColumn column = StockFileFormat::ItemColumns[k];
        const QStringView text = item.view(column);
        if (RecordBreak::breaksRecord(text))
            m_records.report(Severity::Erro, std::nullopt, column, BreaksRecordMessage);
        // Numbers lose their points and Tipo passes unchanged, while the other text columns lose
        // their accents.
        if (isNumber(column))
            m_bytes[k] = withoutPoints(text).toUtf8();
        else if (column == StockColumn::Tipo)
            m_bytes[k] = text.toUtf8();
        else
            m_bytes[k] = SemAcento(text).toUtf8();
        // values takes the bytes stored in m_bytes, whose arrays stay in the member and are reused
        // from row to row.
        values[k] = m_bytes[k];
    }
    m_records.checkItem(values);
}

void DeclarationChecker::checkTotals(const StockTotals &t)
{
    using Severity = StockFinding::Severity;
    m_records.setPlace(0, 0);
    if (RecordBreak::breaksRecord(t.qtdParcelas))
        m_records.report(
            Severity::Erro, StockField::QtdParcelas, std::nullopt, BreaksRecordMessage);
    const QByteArray saldo = withoutPoints(t.saldoCredor).toUtf8();
    const QByteArray devido = withoutPoints(t.icmsDevido).toUtf8();
    const QByteArray recolher = withoutPoints(t.icmsRecolher).toUtf8();
    const QByteArray parcelas = t.qtdParcelas.toUtf8();
    m_records.checkTotals({ saldo, devido, recolher, parcelas });
}

void DeclarationChecker::check(const StockDeclaration &declaration, const Sink &sink, QDate today)
{
    DeclarationChecker checker(sink, today);
    // The count is given before the header and items, so room for every code is made once rather
    // than grown while the items pass.
    checker.expectItems(declaration.items.size());
    checker.checkHeader(declaration.header);
    for (const StockItem &item : declaration.items)
        checker.checkItem(item);
    checker.checkTotals(declaration.totals);
}

QString DeclarationChecker::noProblemMessage()
{
    return QStringLiteral("Nenhum problema encontrado.");
}

QList<StockFinding> DeclarationChecker::check(const StockDeclaration &declaration, QDate today)
{
    QList<StockFinding> findings;
    // The lambda appends each finding as it arrives; findings is used only for the length of this
    // call.
    check(
        declaration, [&findings](StockFinding &&f) { findings.append(std::move(f)); }, today);
    return findings;
}
