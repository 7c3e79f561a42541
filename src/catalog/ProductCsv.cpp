/*
 * Converts catalogue products to and from the item CSV, reading and writing through StockCsvReader
 * and StockCsvWriter limited to the Products column set. Reading runs the reader, then checked,
 * which adds the catalogue's rules (a non-blank code, no code twice) and empties the product list
 * whenever any problem was found, so callers get all or nothing. Writing maps each product to an
 * item with its numbers in display form and hands the list to the writer. importFile and
 * exportFile join this to a ProductCatalog: import stores only a file without problems, through
 * store, and export writes what all returns.
 */
#include "ProductCsv.h"

#include "StockCsvReader.h"
#include "StockCsvWriter.h"

#include <QHash>

namespace {

// The same column set goes to reader and writer, so a file written here is read back with the same
// columns.
constexpr auto Products = StockCsvFormat::Columns::Products;

// Numbers are taken from the cell's raw view and turned to stored form by storedNumber; texts are
// copied as read, untrimmed.
CatalogProduct productOf(const StockItem &item)
{
    CatalogProduct p;
    p.codigo = item.text(StockColumn::Codigo);
    p.descricao = item.text(StockColumn::Descricao);
    p.unidade = item.text(StockColumn::Unidade);
    p.tipo = item.text(StockColumn::Tipo);
    p.unitario = CatalogProduct::storedNumber(item.view(StockColumn::Unitario));
    p.icms = CatalogProduct::storedNumber(item.view(StockColumn::PerICMS));
    p.ivaSt = CatalogProduct::storedNumber(item.view(StockColumn::PerIVA));
    p.precoFinal = CatalogProduct::storedNumber(item.view(StockColumn::PrecoFinal));
    return p;
}

// The inverse of productOf: numbers go through displayNumber, the counterpart of the storedNumber
// used when reading.
StockItem itemOf(const CatalogProduct &p)
{
    StockItem item;
    item.setText(StockColumn::Codigo, p.codigo);
    item.setText(StockColumn::Descricao, p.descricao);
    item.setText(StockColumn::Unidade, p.unidade);
    item.setText(StockColumn::Tipo, p.tipo);
    item.setText(StockColumn::Unitario, CatalogProduct::displayNumber(p.unitario));
    item.setText(StockColumn::PerICMS, CatalogProduct::displayNumber(p.icms));
    item.setText(StockColumn::PerIVA, CatalogProduct::displayNumber(p.ivaSt));
    item.setText(StockColumn::PrecoFinal, CatalogProduct::displayNumber(p.precoFinal));
    return item;
}

/// The rules of the catalogue beyond the item CSV's: a code in every row, each code once.
ProductCsv::Outcome checked(const StockCsvReader::Outcome &read)
{
    ProductCsv::Outcome outcome;
    // When the reader was not ok, its problems come back with no products, and the catalogue rules
    // are not checked.
    outcome.problems = read.problems;
    if (!read.ok())
        return outcome;
    // Keeps the line of each accepted code, so a repeat can name where that code first came.
    QHash<QString, qsizetype> lineOfCode;
    lineOfCode.reserve(read.items.size());
    outcome.products.reserve(read.items.size());
    // The reader passes blank rows over: the line numbers here count the rows it kept, after
    // the header (line 1). A file without blank rows gives the spreadsheet's own numbers.
    qsizetype line = 1;
    for (const StockItem &item : read.items) {
        ++line;
        CatalogProduct product = productOf(item);
        // The blank test uses the trimmed code, but the repeat test below compares the code as
        // read, so "A1" and "A1 " count as different codes.
        const QString code = product.codigo.trimmed();
        if (code.isEmpty()) {
            outcome.problems.append(
                CsvProblem { line, StockColumnFormat::title(StockColumn::Codigo), product.codigo,
                    QStringLiteral("o código do produto") });
            continue;
        }
        const auto seen = lineOfCode.constFind(product.codigo);
        if (seen != lineOfCode.cend()) {
            outcome.problems.append(CsvProblem { line,
                StockColumnFormat::title(StockColumn::Codigo), product.codigo,
                QStringLiteral("um código que não se repete (já veio na linha %1)").arg(*seen) });
            continue;
        }
        lineOfCode.insert(product.codigo, line);
        outcome.products << std::move(product);
    }
    // Clearing on any problem means that a caller ignoring ok() still has nothing to store.
    if (!outcome.problems.isEmpty())
        outcome.products.clear();
    return outcome;
}

} // namespace

ProductCsv::Outcome ProductCsv::read(QByteArrayView bytes)
{
    return checked(StockCsvReader::read(bytes, Products));
}

ProductCsv::Outcome ProductCsv::readFile(const QString &path)
{
    return checked(StockCsvReader::readFile(path, StockCsvReader::DefaultMaxBytes, Products));
}

QByteArray ProductCsv::encode(const QList<CatalogProduct> &products)
{
    QList<StockItem> items;
    items.reserve(products.size());
    for (const CatalogProduct &p : products)
        items << itemOf(p);
    return StockCsvWriter::encode(items, Products);
}

Result<void> ProductCsv::write(const QList<CatalogProduct> &products, const QString &path)
{
    QList<StockItem> items;
    items.reserve(products.size());
    for (const CatalogProduct &p : products)
        items << itemOf(p);
    return StockCsvWriter::write(items, path, Products);
}

Result<ProductCatalog::StoreCount> ProductCsv::importFile(
    ProductCatalog &catalog, const QString &path)
{
    const Outcome outcome = readFile(path);
    // The file's problems become one failure message tied to the path, and the catalogue is not
    // touched.
    if (!outcome.ok())
        return Result<ProductCatalog::StoreCount>::fail(
            StockCsvReader::problemsMessage(outcome.problems), path);
    return catalog.store(outcome.products);
}

Result<qsizetype> ProductCsv::exportFile(ProductCatalog &catalog, const QString &path)
{
    const Result<QList<CatalogProduct>> products = catalog.all();
    if (!products)
        return Result<qsizetype>(products.failure());
    if (const Result<void> written = write(*products, path); !written)
        return Result<qsizetype>(written.failure());
    // The count is the number of products read from the catalogue, returned only after the write
    // succeeded.
    return products->size();
}

QString ProductCsv::importSummary(const ProductCatalog::StoreCount &count)
{
    // Counts of 2 added and 1 updated give "3 produtos importados: 2 novos e 1 atualizado."; each
    // word is singular only for a count of exactly 1, so 0 takes the plural.
    const qsizetype total = count.added + count.updated;
    return QStringLiteral("%1 %2: %3 %4 e %5 %6.")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("produto importado")
                        : QStringLiteral("produtos importados"))
        .arg(count.added)
        .arg(count.added == 1 ? QStringLiteral("novo") : QStringLiteral("novos"))
        .arg(count.updated)
        .arg(count.updated == 1 ? QStringLiteral("atualizado") : QStringLiteral("atualizados"));
}
