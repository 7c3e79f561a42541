#pragma once

#include "CatalogProduct.h"

#include <QList>

class OrvGrade1Model;

/// Between the item grid and the catalogue: a product put into a row (Código, Descrição,
/// Und., Tipo, Vlr.Unitário, %ICMS, IVA-ST and Preço final; the quantity is the clerk's, and
/// the row is valued when it is typed, as any edit is), and the grid's rows read back as
/// products for "Gravar no catálogo". Columns are found by their names.
namespace CatalogItemFill {

/// Whether every cell of the row but `except` (a column name; empty for none) is blank: texts
/// empty, numbers zero.
bool rowIsEmpty(const OrvGrade1Model &grid, int row, const QString &except = QString());
/// The current row when it is empty, else a new row at the end.
int rowFor(OrvGrade1Model &grid);
/// Writes the product into the row.
void fill(OrvGrade1Model &grid, int row, const CatalogProduct &product);
/// The rows that have a code, as products (a code twice: the last row's values).
QList<CatalogProduct> products(const OrvGrade1Model &grid);

} // namespace CatalogItemFill
