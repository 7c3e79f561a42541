/*
 * Moves products between the item grid and catalogue products, finding each grid column by its
 * stock column's name. fill() writes a product's eight fields into a row, with numbers in display
 * form, and products() reads rows back with numbers in stored form. rowFor() chooses where a
 * product goes: it reuses an empty current row or empty last row before adding a new one.
 */
#include "CatalogItemFill.h"

#include "OrvGrade1Model.h"
#include "StockColumn.h"

#include <QHash>

#include <algorithm>

namespace {

/// The columns a product fills, with its value in the grid's form.
struct Filled
{
    StockColumn column;
    QString CatalogProduct::*member;
    bool number;
};

// Each entry points at a QString member of CatalogProduct, so fill() and products() share one
// loop; `number` marks the members converted between display and stored form.
const Filled FilledColumns[] = {
    { StockColumn::Codigo, &CatalogProduct::codigo, false },
    { StockColumn::Descricao, &CatalogProduct::descricao, false },
    { StockColumn::Unidade, &CatalogProduct::unidade, false },
    { StockColumn::Tipo, &CatalogProduct::tipo, false },
    { StockColumn::Unitario, &CatalogProduct::unitario, true },
    { StockColumn::PerICMS, &CatalogProduct::icms, true },
    { StockColumn::PerIVA, &CatalogProduct::ivaSt, true },
    { StockColumn::PrecoFinal, &CatalogProduct::precoFinal, true },
};

bool isBlankCell(const QString &text, bool numeric)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    // A numeric cell with no digit from 1 to 9, such as "0,00", counts as blank.
    return numeric && std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c >= u'1' && c <= u'9';
    });
}

} // namespace

bool CatalogItemFill::rowIsEmpty(const OrvGrade1Model &grid, int row, const QString &except)
{
    // Every stock column is checked, not only the filled ones, and whether a cell is numeric comes
    // from the grid's Numerico().
    for (StockColumn column : StockColumns) {
        const QString name = stockColumnName(column);
        if (name == except)
            continue;
        if (!isBlankCell(grid.TextMatrix(row, name), grid.Numerico(name)))
            return false;
    }
    return true;
}

int CatalogItemFill::rowFor(OrvGrade1Model &grid)
{
    const int current = grid.Row();
    // The current row is used only when it is a data row (not the header) and is empty; otherwise
    // the last row is tried, and only then is a row added.
    if (current >= 1 && current < grid.Rows() && rowIsEmpty(grid, current))
        return current;
    const int last = grid.Rows() - 1;
    if (last >= 1 && rowIsEmpty(grid, last))
        return last;
    grid.AddItem();
    return grid.Rows() - 1;
}

void CatalogItemFill::fill(OrvGrade1Model &grid, int row, const CatalogProduct &product)
{
    for (const Filled &f : FilledColumns) {
        const QString value = product.*f.member;
        grid.setTextMatrix(row, stockColumnName(f.column),
            f.number ? CatalogProduct::displayNumber(value) : value);
    }
}

QList<CatalogProduct> CatalogItemFill::products(const OrvGrade1Model &grid)
{
    QList<CatalogProduct> list;
    QHash<QString, qsizetype> index;
    for (int row = 1; row < grid.Rows(); ++row) {
        CatalogProduct p;
        for (const Filled &f : FilledColumns) {
            const QString text = grid.TextMatrix(row, stockColumnName(f.column));
            p.*f.member = f.number ? CatalogProduct::storedNumber(text) : text;
        }
        // Rows whose code is blank after trimming are skipped.
        if (p.codigo.trimmed().isEmpty())
            continue;
        // A repeated code overwrites the earlier entry in place, so its position stays and the
        // last row's values win: rows A, B, A' give [A', B].
        if (const auto seen = index.constFind(p.codigo); seen != index.cend()) {
            list[*seen] = p;
            continue;
        }
        index.insert(p.codigo, list.size());
        list << p;
    }
    return list;
}
