#pragma once

#include "NameLookup.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The item columns of the stock declaration, in the grid's column order.
enum class StockColumn {
    Codigo,
    Descricao,
    Unidade,
    Tipo,
    Quantidade,
    Unitario,
    Total,
    PerICMS,
    PerIVA,
    PrecoFinal,
    Imposto,
};

inline constexpr int StockColumnCount = 11;

/// Every column, in the grid's order (handy for loops over a row).
inline constexpr std::array<StockColumn, StockColumnCount> StockColumns = {
    StockColumn::Codigo,
    StockColumn::Descricao,
    StockColumn::Unidade,
    StockColumn::Tipo,
    StockColumn::Quantidade,
    StockColumn::Unitario,
    StockColumn::Total,
    StockColumn::PerICMS,
    StockColumn::PerIVA,
    StockColumn::PrecoFinal,
    StockColumn::Imposto,
};

/// The column's name as the grid's FieldName and the declaration JSON know it ("Codigo"...).
inline QString stockColumnName(StockColumn column)
{
    static constexpr std::array<const char16_t *, StockColumnCount> names = {
        u"Codigo",
        u"Descricao",
        u"Unidade",
        u"Tipo",
        u"Quantidade",
        u"Unitario",
        u"Total",
        u"PerICMS",
        u"PerIVA",
        u"PrecoFinal",
        u"Imposto",
    };
    return QString::fromUtf16(names[static_cast<int>(column)]);
}

/// The column of that exact name (case-sensitive, like the JSON keys), if any.
inline std::optional<StockColumn> stockColumnFromName(QStringView name)
{
    return findByName(name, StockColumns, stockColumnName);
}
