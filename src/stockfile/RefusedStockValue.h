#pragma once

#include "StockColumn.h"
#include "StockDeclaration.h"
#include "StockField.h"
#include "StockItemSource.h"

#include <optional>

/// Where the value stands that keeps a declaration from being written: the first one, in the
/// order the file is built, that would break its record (RecordBreak::breaksRecord; CNPJ
/// and Inscricao keep their digits only and never break one). The window brings it to
/// the clerk after the writer's message has named it.
struct RefusedStockValue
{
    /// The header or totals field; empty when the value is an item's cell.
    std::optional<StockField> field;
    /// The item's grid row (the first item is row 1) and column, when the value is a cell.
    int row = 0;
    StockColumn column = StockColumn::Codigo;

    /// The header and totals from `fields` (its items are not read), the items from `items`,
    /// so that the window's grid is read in place rather than copied.
    static std::optional<RefusedStockValue> find(
        const StockDeclaration &fields, StockItemSource &items);

    friend bool operator==(const RefusedStockValue &, const RefusedStockValue &) = default;
};
