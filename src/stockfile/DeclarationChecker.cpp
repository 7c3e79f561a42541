#include "DeclarationChecker.h"

#include "Cnpj.h"
#include "InscricaoEstadualSP.h"
#include "StockFileFormat.h"
#include "StockFileWriter.h"
#include "StockRecordChecker.h"
#include "StockText.h"

namespace {

QString withoutPoints(QStringView text)
{
    QString result = text.toString();
    result.remove(u'.');
    return result;
}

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

QList<StockFinding> DeclarationChecker::check(const StockDeclaration &declaration, QDate today)
{
    QList<StockFinding> findings;
    StockRecordChecker records(
        today, [&findings](StockFinding &&f) { findings.append(std::move(f)); });
    using Severity = StockFinding::Severity;

    const StockHeader &h = declaration.header;
    records.setPlace(0, 0);
    for (StockField field : { StockField::Nome, StockField::Finalidade, StockField::Data }) {
        if (StockFileWriter::breaksRecord(declaration.text(field)))
            records.report(Severity::Erro, field, std::nullopt, BreaksRecordMessage);
    }
    const QByteArray cnpj = Cnpj::significant(h.cnpj).toUtf8();
    const QByteArray inscricao = InscricaoEstadualSP::significant(h.inscricao).toUtf8();
    const QByteArray nome = SemAcento(h.nome).toUtf8();
    const QByteArray finalidade = h.finalidade.toUtf8();
    const QByteArray data = h.data.toUtf8();
    records.checkHeader({ cnpj, inscricao, nome, finalidade, data });

    std::array<QByteArray, StockColumnCount> bytes;
    for (qsizetype i = 0; i < declaration.items.size(); ++i) {
        const StockItem &item = declaration.items.at(i);
        records.setPlace(0, i + 1);
        StockRecordChecker::ItemValues values;
        for (std::size_t k = 0; k < StockFileFormat::ItemColumns.size(); ++k) {
            const StockColumn column = StockFileFormat::ItemColumns[k];
            const QStringView text = item.view(column);
            if (StockFileWriter::breaksRecord(text))
                records.report(Severity::Erro, std::nullopt, column, BreaksRecordMessage);
            if (isNumber(column))
                bytes[k] = withoutPoints(text).toUtf8();
            else if (column == StockColumn::Tipo)
                bytes[k] = text.toUtf8();
            else
                bytes[k] = SemAcento(text).toUtf8();
            values[k] = bytes[k];
        }
        records.checkItem(values);
    }

    const StockTotals &t = declaration.totals;
    records.setPlace(0, 0);
    if (StockFileWriter::breaksRecord(t.qtdParcelas))
        records.report(Severity::Erro, StockField::QtdParcelas, std::nullopt, BreaksRecordMessage);
    const QByteArray saldo = withoutPoints(t.saldoCredor).toUtf8();
    const QByteArray devido = withoutPoints(t.icmsDevido).toUtf8();
    const QByteArray recolher = withoutPoints(t.icmsRecolher).toUtf8();
    const QByteArray parcelas = t.qtdParcelas.toUtf8();
    records.checkTotals({ saldo, devido, recolher, parcelas });
    return findings;
}
