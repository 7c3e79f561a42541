#pragma once

#include "StockColumn.h"
#include "StockColumnFormat.h"

/// The item CSV shared by the reader and the writer. Titles, patterns and lengths are the
/// grid's (StockColumnFormat): the writer's header row is the grid's titles, its numbers the
/// grid's forms.
namespace StockCsvFormat {

/// The separator the writer uses: what spreadsheets set to Portuguese expect.
inline constexpr char16_t Separator = u';';

/// Total and Imposto may be left out: the program values them.
inline bool isOptional(StockColumn column)
{
    return column == StockColumn::Total || column == StockColumn::Imposto;
}

/// Which columns a CSV holds: the declaration's items, or a catalogue's products (the items'
/// columns without Quantidade, Total and Imposto, which belong to a declaration).
enum class Columns { Items, Products };

/// Whether a file of that kind holds the column.
inline bool holds(Columns kind, StockColumn column)
{
    return kind == Columns::Items
        || (column != StockColumn::Quantidade && column != StockColumn::Total
            && column != StockColumn::Imposto);
}

} // namespace StockCsvFormat
