#include "RefusedStockValue.h"

#include "StockFileFormat.h"

namespace {

bool breaksRecord(QStringView value)
{
    for (QChar c : value) {
        if (c.unicode() < 32 || c == StockFileFormat::Separator)
            return true;
    }
    return false;
}

bool keepsDigitsOnly(StockField field)
{
    return field == StockField::CNPJ || field == StockField::Inscricao;
}

bool refused(const StockDeclaration &declaration, StockField field)
{
    return !keepsDigitsOnly(field) && breaksRecord(declaration.text(field));
}

} // namespace

std::optional<RefusedStockValue> RefusedStockValue::find(const StockDeclaration &declaration)
{
    using namespace StockFileFormat;
    for (StockField field : HeaderFieldsBeforeCount) {
        if (refused(declaration, field))
            return RefusedStockValue { field };
    }
    if (refused(declaration, HeaderFieldAfterCount))
        return RefusedStockValue { HeaderFieldAfterCount };
    for (qsizetype i = 0; i < declaration.items.size(); ++i) {
        const StockItem &item = declaration.items.at(i);
        for (StockColumn column : ItemColumns) {
            if (breaksRecord(item.view(column)))
                return RefusedStockValue { std::nullopt, int(i + 1), column };
        }
    }
    for (StockField field : TotalsFields) {
        if (refused(declaration, field))
            return RefusedStockValue { field };
    }
    return std::nullopt;
}
