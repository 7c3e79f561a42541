// The item grid at the sizes the main window holds: cell access by column name, appending
// rows with their defaults, and a bulk fill with Redraw off.

#include "OrvGrade1Model.h"
#include "RecordingHostServices.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kNames[] = { "Codigo", "Descricao", "Unidade", "Tipo", "Quantidade", "Unitario",
    "Total", "PerICMS", "PerIVA", "PrecoFinal", "Imposto" };

void setUpItemColumns(OrvGrade1Model &grid)
{
    grid.setCols(11);
    grid.setFixedCols(0);
    for (int c = 0; c < 11; ++c)
        grid.setFieldName(c, QString::fromLatin1(kNames[c]));
    for (int c = 3; c < 11; ++c) {
        grid.setNumerico(c, true);
        grid.setDefaultValue(c, 0);
    }
    grid.setFormatacao(4, QStringLiteral("###,##0.000"));
    for (int c = 5; c < 11; ++c)
        grid.setFormatacao(c, QStringLiteral("###,##0.00"));
    grid.InitRow(1);
}

/// One read of a cell by column name in a grid of N rows.
void BM_GridTextMatrixByName(benchmark::State &state)
{
    RecordingHostServices host;
    OrvGrade1Model grid(host);
    setUpItemColumns(grid);
    grid.setRows(int(state.range(0)) + 1);
    const QString name = QStringLiteral("Imposto");
    int row = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.TextMatrix(row, name));
        row = row % int(state.range(0)) + 1;
    }
}
BENCHMARK(BM_GridTextMatrixByName)->Arg(100000);

/// Appending N rows one by one (AddItem: events, InitRow with the masks).
void BM_GridAddItem(benchmark::State &state)
{
    for (auto _ : state) {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemColumns(grid);
        grid.setRedraw(false);
        for (int i = 0; i < state.range(0); ++i)
            grid.AddItem();
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridAddItem)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Rows = N, then every cell written by name through the masks, with Redraw off.
void BM_GridFillByName(benchmark::State &state)
{
    const QString quantity = QStringLiteral("1234,5");
    QStringList names;
    for (const char *name : kNames)
        names << QString::fromLatin1(name);
    for (auto _ : state) {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemColumns(grid);
        grid.setRedraw(false);
        grid.setRows(int(state.range(0)) + 1);
        for (int r = 1; r <= state.range(0); ++r) {
            for (int c = 0; c < 11; ++c)
                grid.setTextMatrix(r, names.at(c), quantity);
        }
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 11);
}
BENCHMARK(BM_GridFillByName)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
