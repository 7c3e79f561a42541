/*
 * Looks for the first value that would break its record, in the order the file is written: the
 * header fields before the item count, the header field after it, each item's cells row by row,
 * and then the totals. The first hit ends the search, and the items are read one at a time through
 * StockItemSource.
 */
#include "RefusedStockValue.h"

#include "RecordBreak.h"
#include "StockFileFormat.h"

namespace {

bool keepsDigitsOnly(StockField field)
{
    return field == StockField::CNPJ || field == StockField::Inscricao;
}

bool refused(const StockDeclaration &declaration, StockField field)
{
    // CNPJ and Inscricao are written as digits only, so they are never refused.
    return !keepsDigitsOnly(field) && RecordBreak::breaksRecord(declaration.text(field));
}

} // namespace

std::optional<RefusedStockValue> RefusedStockValue::find(
    const StockDeclaration &declaration, StockItemSource &items)
{
    using namespace StockFileFormat;
    for (StockField field : HeaderFieldsBeforeCount) {
        if (refused(declaration, field))
            return RefusedStockValue { field };
    }
    if (refused(declaration, HeaderFieldAfterCount))
        return RefusedStockValue { HeaderFieldAfterCount };
    for (qsizetype i = 0; i < items.count(); ++i) {
        const StockItemTexts &item = items.item(i);
        for (StockColumn column : ItemColumns) {
            if (RecordBreak::breaksRecord(item[static_cast<std::size_t>(column)]))
                return RefusedStockValue { std::nullopt, int(i + 1), column };
        }
    }
    for (StockField field : TotalsFields) {
        if (refused(declaration, field))
            return RefusedStockValue { field };
    }
    return std::nullopt;
}
