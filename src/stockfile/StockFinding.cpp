/*
 * Builds the text a clerk reads for a finding. Field and column enums index fixed title tables.
 * where() joins the line or item row with those titles, and toText() puts that place, when there
 * is one, in front of the severity and message.
 */
#include "StockFinding.h"

#include <QStringList>

#include <array>

QString stockFieldTitle(StockField field)
{
    // The field's enum value is the index, so these entries must keep the enum's order.
    static constexpr std::array<const char16_t *, StockFieldCount> titles = {
        u"CNPJ",
        u"Inscrição estadual",
        u"Nome",
        u"Finalidade",
        u"Data do levantamento",
        u"Saldo credor aproveitado",
        u"ICMS Total devido",
        u"ICMS a recolher",
        u"Qtd.Parcelas",
    };
    return QString::fromUtf16(titles[static_cast<std::size_t>(field)]);
}

QString stockColumnTitle(StockColumn column)
{
    static constexpr std::array<const char16_t *, StockColumnCount> titles = {
        u"Código",
        u"Descrição",
        u"Und.",
        u"Tipo",
        u"Quantidade",
        u"Vlr.Unitário",
        u"Vlr.Total",
        u"%ICMS",
        u"IVA-ST",
        u"Preço final",
        u"Vlr.Imposto",
    };
    return QString::fromUtf16(titles[static_cast<std::size_t>(column)]);
}

QString StockFinding::severityText() const
{
    return severity == Severity::Erro ? QStringLiteral("erro") : QStringLiteral("aviso");
}

QString StockFinding::where() const
{
    QStringList parts;
    if (line > 0)
        parts.append(QStringLiteral("linha ") + QString::number(line));
    else if (row > 0)
        parts.append(QStringLiteral("item ") + QString::number(row));
    if (field)
        parts.append(stockFieldTitle(*field));
    if (column)
        parts.append(stockColumnTitle(*column));
    return parts.join(QStringLiteral(", "));
}

QString StockFinding::toText() const
{
    const QString place = where();
    // A whole-file finding has an empty place, so it drops the place and its ": " and reads "erro:
    // …".
    return (place.isEmpty() ? QString() : place + QStringLiteral(": ")) + severityText()
        + QStringLiteral(": ") + message;
}
