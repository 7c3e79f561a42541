// The product catalogue over N products.
//
// BM_CatalogLookup: a search by the start of a description, as the lookup field runs it
// (goal: under 20 ms at 100 000 products on SQLite); BM_CatalogLookupPostgres the same on the
// PostgreSQL server of CAT44_PG_HOST (skipped without it); BM_CatalogLookupScan the peer: the
// same search without the search column's index (upper(descricao) LIKE ...), a full scan.
// BM_CatalogImport: a CSV of N products imported into an empty SQLite catalogue (goal: under
// 3 s at 100 000), BM_CatalogCsvRead its peer: the same file only read.

#include "CatalogSchema.h"
#include "ProductCatalog.h"
#include "ProductCsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

void ensureCoreApplication()
{
    // Reuses whatever application object already exists; otherwise one is built once and lives
    // until exit. Its argc and argv are static because QCoreApplication keeps references to them
    // for its whole lifetime.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "cat44_bench";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

// Forty words, several with accented capitals, so that descriptions and the search text carry
// non-ASCII upper case.
const char *const Words[] = { "ARROZ", "FEIJÃO", "CAFÉ", "AÇÚCAR", "ÓLEO", "SAL", "MACARRÃO",
    "LEITE", "FARINHA", "SABÃO", "ÁGUA", "PÃO", "GOIABADA", "AZEITE", "MILHO", "TRIGO", "AVEIA",
    "BISCOITO", "CHÁ", "DOCE", "ERVILHA", "FUBÁ", "GELEIA", "IOGURTE", "LENTILHA", "MANTEIGA",
    "NOZ", "OVO", "PIMENTA", "QUEIJO", "REQUEIJÃO", "SARDINHA", "TEMPERO", "UVA PASSA", "VINAGRE",
    "XAROPE", "ATUM", "BATATA", "CEBOLA", "ALHO" };
// The element count of the pointer array, 40 here, which products() cycles through with i %
// WordCount.
constexpr int WordCount = int(sizeof Words / sizeof Words[0]);

// Products numbered from 1, with distinct codes and descriptions. For example, i = 1 gives codigo
// "1000001", descricao "FEIJÃO 1 EMBALAGEM 500G" (Words[1]) and unitario "1.90", while i = 1000
// gives unitario "0.90". A description starts with "FEIJÃO 12" only when i % 40 == 1 and i's
// digits begin with 12, as with 121, 1201 or 12001.
QList<CatalogProduct> products(int count)
{
    QList<CatalogProduct> list;
    list.reserve(count);
    for (int i = 1; i <= count; ++i) {
        CatalogProduct p;
        p.codigo = QString::number(1000000 + i);
        p.descricao = QString::fromUtf8(Words[i % WordCount]) + u' ' + QString::number(i)
            + QStringLiteral(" EMBALAGEM 500G");
        p.unidade = QStringLiteral("UN");
        p.tipo = QStringLiteral("0");
        p.unitario = QString::number(i % 1000) + QStringLiteral(".90");
        p.icms = QStringLiteral("18.00");
        p.ivaSt = QStringLiteral("0.00");
        p.precoFinal = QStringLiteral("0.00");
        list << p;
    }
    return list;
}

/// Fills a new catalogue with N products; false with the state told why.
bool fill(benchmark::State &state, QSqlDatabase &db, int count)
{
    // When the schema cannot be made, the error is recorded on the state and false is returned, so
    // callers never reach their timed loop.
    if (const Result<void> prepared = CatalogSchema::prepare(db); !prepared) {
        state.SkipWithError(qPrintable(prepared.message()));
        return false;
    }
    ProductCatalog catalog(db);
    if (const auto stored = catalog.store(products(count)); !stored) {
        state.SkipWithError(qPrintable(stored.message()));
        return false;
    }
    // Gathers table statistics for the query planner before anything is timed. Both SQLite and
    // PostgreSQL accept the statement, and its result is ignored.
    QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    return true;
}

/// The search the lookup field runs for "FEIJÃO 12" (about 60 products of 100 000).
void searchLoop(benchmark::State &state, QSqlDatabase &db)
{
    // The search text is lower case while stored descriptions are upper case, so the catalogue's
    // own search has to fold case to find them.
    ProductCatalog catalog(db);
    qsizetype found = 0;
    for (auto _ : state) {
        const auto list = catalog.withDescriptionStart(QStringLiteral("feijão 12"));
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            return;
        }
        // Only the last round's count survives as the "found" counter. DoNotOptimize keeps the
        // compiler from dropping the search whose size it reads.
        found = list->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_CatalogLookup(benchmark::State &state)
{
    ensureCoreApplication();
    // The temporary directory, and with it the SQLite file, is removed when the function returns.
    QTemporaryDir dir;
    const QString name = QStringLiteral("bench_catalog_lookup");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("catalogo.sqlite")));
        if (db.open() && fill(state, db, int(state.range(0))))
            searchLoop(state, db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void BM_CatalogLookupScan(benchmark::State &state)
{
    ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("bench_catalog_scan");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("catalogo.sqlite")));
        if (db.open() && fill(state, db, int(state.range(0)))) {
            // A forward-only query does not keep rows already read, and the statement is prepared
            // once outside the timed loop.
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT codigo, descricao, unidade, tipo, unitario, icms, "
                                         "iva_st, preco_final FROM produto WHERE upper(descricao) "
                                         "LIKE ? ORDER BY descricao"));
            int found = 0;
            for (auto _ : state) {
                // The pattern is already upper case with a trailing %. Because upper() is applied
                // to the column, the index on descricao cannot serve the search and every row is
                // read.
                query.addBindValue(QStringLiteral("FEIJÃO 12%"));
                query.exec();
                // Reset each round so that the counter reports the rows of one search, not a
                // running sum.
                found = 0;
                while (query.next())
                    ++found;
            }
            state.counters["found"] = found;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void BM_CatalogLookupPostgres(benchmark::State &state)
{
    ensureCoreApplication();
    // Without a server host in the environment, the benchmark is skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("CAT44_PG_HOST")) {
        state.SkipWithError("CAT44_PG_HOST not set: no PostgreSQL server");
        return;
    }
    const QString name = QStringLiteral("bench_catalog_postgres");
    // "b_" followed by the UUID's 32 hex digits, with no braces or dashes, makes a fresh unquoted
    // identifier on each run, so runs do not meet each other's tables.
    const QString schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(qEnvironmentVariable("CAT44_PG_HOST"));
        db.setPort(qEnvironmentVariableIntValue("CAT44_PG_PORT"));
        db.setUserName(qEnvironmentVariable("CAT44_PG_USER"));
        db.setDatabaseName(qEnvironmentVariable("CAT44_PG_DB"));
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("CREATE SCHEMA %1").arg(schema))
            || !query.exec(QStringLiteral("SET search_path TO %1").arg(schema))) {
            state.SkipWithError("PostgreSQL cannot be reached");
        } else {
            if (fill(state, db, int(state.range(0))))
                searchLoop(state, db);
            // The schema is dropped with all its tables whether or not fill succeeded, since it
            // was created in this branch.
            query.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns an empty path when the file cannot be written, which callers test with isEmpty().
QString writeCsv(const QTemporaryDir &dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("produtos.csv"));
    if (!ProductCsv::write(products(count), path))
        return {};
    return path;
}

void BM_CatalogImport(benchmark::State &state)
{
    ensureCoreApplication();
    QTemporaryDir dir;
    const QString csv = writeCsv(dir, int(state.range(0)));
    if (csv.isEmpty()) {
        state.SkipWithError("the CSV cannot be written");
        return;
    }
    // Each round gets its own connection name and file, so every import starts on an empty
    // catalogue. The first round uses "bench_catalog_import_1" and
    // "bench_catalog_import_1.sqlite".
    int round = 0;
    for (auto _ : state) {
        // Timing is paused for making and tearing down the catalogue, so only importFile is
        // measured.
        state.PauseTiming();
        const QString name = QStringLiteral("bench_catalog_import_%1").arg(++round);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir.filePath(name + QStringLiteral(".sqlite")));
            if (!db.open() || !CatalogSchema::prepare(db)) {
                state.SkipWithError("the catalogue cannot be made");
                break;
            }
            ProductCatalog catalog(db);
            state.ResumeTiming();
            const auto stored = ProductCsv::importFile(catalog, csv);
            state.PauseTiming();
            // A sound import must add exactly state.range(0) products, which is 100000 as
            // registered.
            if (!stored || stored->added != state.range(0)) {
                state.SkipWithError("the import failed");
                break;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        state.ResumeTiming();
    }
}

void BM_CatalogCsvRead(benchmark::State &state)
{
    ensureCoreApplication();
    QTemporaryDir dir;
    const QString csv = writeCsv(dir, int(state.range(0)));
    // The same file as BM_CatalogImport, only parsed, with nothing stored.
    for (auto _ : state) {
        const ProductCsv::Outcome read = ProductCsv::readFile(csv);
        if (!read.ok()) {
            state.SkipWithError("the CSV cannot be read");
            break;
        }
        benchmark::DoNotOptimize(read.products.size());
    }
}

} // namespace

// Arg sets state.range(0), the product count.
BENCHMARK(BM_CatalogLookup)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogLookupScan)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogLookupPostgres)->Arg(100000)->Unit(benchmark::kMillisecond);
// Fixed at three rounds, since each one builds a fresh catalogue of 100000 rows.
BENCHMARK(BM_CatalogImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatalogCsvRead)->Arg(100000)->Unit(benchmark::kMillisecond);
