// OrvGrade1's LoadRecordset: N records of the eleven item columns from an SQLite file into
// the grid, with the columns' masks applied to every cell (goal: 100 000 records under 1 s).

#include "OrvGrade1Model.h"
#include "RecordingHostServices.h"
#include "RecordsetLoader.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One table column: its name, which is also the grid's field name, its SQL type for CREATE TABLE,
// the display mask given to setFormatacao, and whether the grid treats it as numeric.
struct ItemColumn
{
    const char *name;
    const char *type;
    const char *mask;
    bool numeric;
};

// The order here is both the table's column order and the grid's column index, so the columns of
// SELECT * line up with grid columns 0 to 10.
constexpr ItemColumn kColumns[] = {
    { "Codigo", "VARCHAR(20)", "", false },
    { "Descricao", "VARCHAR(60)", "", false },
    { "Unidade", "VARCHAR(6)", "", false },
    { "Tipo", "INTEGER", "", true },
    { "Quantidade", "DOUBLE PRECISION", "###,##0.000", true },
    { "Unitario", "DOUBLE PRECISION", "###,##0.00", true },
    { "Total", "DOUBLE PRECISION", "###,##0.00", true },
    { "PerICMS", "DOUBLE PRECISION", "##0.00", true },
    { "PerIVA", "DOUBLE PRECISION", "##0.00", true },
    { "PrecoFinal", "DOUBLE PRECISION", "###,##0.00", true },
    { "Imposto", "DOUBLE PRECISION", "###,##0.00", true },
};

/// Qt's SQL drivers are plugins, which need an application object.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static for the same reason as any QCoreApplication argument: the object keeps references to
    // argc and argv.
    static int argc = 1;
    static char name[] = "cat44_bench";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

void BM_LoadRecordset(benchmark::State &state)
{
    ensureApplication();
    const int records = int(state.range(0));
    QTemporaryDir dir;
    const QString connectionName = QStringLiteral("bench_load_recordset");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(dir.filePath(QStringLiteral("itens.sqlite")));
        if (!db.open()) {
            state.SkipWithError("SQLite cannot be opened");
            return;
        }
        QStringList columns;
        for (const ItemColumn &column : kColumns)
            columns << QStringLiteral("%1 %2").arg(
                QLatin1String(column.name), QLatin1String(column.type));
        QSqlQuery query(db);
        // A recursive CTE makes rows 1 to records inside SQLite in one statement. For example, i =
        // 2 gives 'A2', 'PRODUTO NUMERO 2', 'KG', 2, 0.25, 3.25, 0.375, 18, 0, 0, 0.0675.
        const bool made
            = query.exec(
                  QStringLiteral("CREATE TABLE itens (%1)").arg(columns.join(QStringLiteral(", "))))
            && query.exec(QStringLiteral(
                "INSERT INTO itens WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < %1) SELECT 'A' || i, 'PRODUTO NUMERO ' || i, 'KG', i % 3, i * 0.125, "
                "i * 1.5 + 0.25, i * 0.1875, 18, 0, 0, i * 0.03375 FROM n")
                              .arg(records));
        if (!made) {
            state.SkipWithError(qPrintable(query.lastError().text()));
            return;
        }
    }

    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setCols(int(std::size(kColumns)));
        for (int c = 0; c < grid.Cols(); ++c) {
            grid.setFieldName(c, QLatin1String(kColumns[c].name));
            grid.setNumerico(c, kColumns[c].numeric);
            grid.setFormatacao(c, QLatin1String(kColumns[c].mask));
        }
        RecordsetLoader loader(grid, host);
        // Passing false fetches the registered connection without reopening it. It is still open,
        // because the handle above was never closed.
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // Each round reloads the whole table into the same grid.
        for (auto _ : state) {
            if (!loader.LoadRecordset(QStringLiteral("SELECT * FROM itens"), db)) {
                state.SkipWithError("LoadRecordset failed");
                break;
            }
            benchmark::DoNotOptimize(grid.Rows());
        }
        state.SetItemsProcessed(state.iterations() * records);
    }
    // Runs only after the grid, loader and database handle have gone out of scope.
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

BENCHMARK(BM_LoadRecordset)->Arg(100000)->Unit(benchmark::kMillisecond);
