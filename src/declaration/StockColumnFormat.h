#pragma once

#include "StockColumn.h"

#include <QString>

#include <array>

/// How an item column is shown: the grid's title, the display pattern of its numbers and the
/// longest text it takes. The window's grid takes its masks and limits from here, the item
/// CSV all three and the printed summary the patterns, so a mask changed here changes
/// everywhere alike.
namespace StockColumnFormat {

/// The grid's title of a column, as the window shows it ("Código", "Vlr.Unitário"...).
inline QString title(StockColumn column)
{
    static constexpr std::array<const char16_t *, StockColumnCount> titles = {
        u"Código",
        u"Descrição da mercadoria",
        u"Und.",
        u"Tipo",
        u"Quantidade",
        u"Vlr.Unitário",
        u"Vlr.Total",
        u"%ICMS",
        u"IVA-ST",
        u"Preço final (SEFAZ/SP)",
        u"Vlr.Imposto",
    };
    return QString::fromUtf16(titles[static_cast<int>(column)]);
}

/// The display pattern of a column holding a decimal number; empty for text columns and Tipo.
inline QString pattern(StockColumn column)
{
    switch (column) {
    case StockColumn::Quantidade:
        return QStringLiteral("###,##0.000");
    case StockColumn::Unitario:
    case StockColumn::Total:
    case StockColumn::PerICMS:
    case StockColumn::PerIVA:
    case StockColumn::PrecoFinal:
    case StockColumn::Imposto:
        return QStringLiteral("###,##0.00");
    default:
        return {};
    }
}

/// Codigo, Descricao and Unidade: free text.
inline bool isText(StockColumn column)
{
    return column == StockColumn::Codigo || column == StockColumn::Descricao
        || column == StockColumn::Unidade;
}

/// Longest text a column takes (the grid's TamanhoMaximo); 0 for no limit.
inline int maxLength(StockColumn column)
{
    return column == StockColumn::Unidade || column == StockColumn::Tipo ? 3 : 0;
}

} // namespace StockColumnFormat
