#pragma once

#include "CatalogProduct.h"
#include "CsvProblem.h"
#include "ProductCatalog.h"
#include "Result.h"

#include <QByteArray>
#include <QList>

/// The catalogue's products as a CSV: the item CSV's columns without Quantidade, Total and
/// Imposto, read and written by the item CSV's rules (StockCsvReader, StockCsvWriter). A file
/// is taken whole or not at all: every problem is listed as the item import lists them.
namespace ProductCsv {

struct Outcome
{
    QList<CatalogProduct> products;
    QList<CsvProblem> problems;
    bool ok() const { return problems.isEmpty(); }
};

Outcome read(QByteArrayView bytes);
Outcome readFile(const QString &path);

QByteArray encode(const QList<CatalogProduct> &products);
Result<void> write(const QList<CatalogProduct> &products, const QString &path);

/// Reads the file and stores its products (adding new codes, updating the others), all or
/// nothing; the failure's message lists the file's problems.
Result<ProductCatalog::StoreCount> importFile(ProductCatalog &catalog, const QString &path);
/// Writes every product of the catalogue to the file.
Result<qsizetype> exportFile(ProductCatalog &catalog, const QString &path);

/// "3 produtos importados: 2 novos e 1 atualizado."
QString importSummary(const ProductCatalog::StoreCount &count);

} // namespace ProductCsv
