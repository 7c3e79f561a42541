// One committed edit of a Quantidade cell in a grid of N items: the grid's commit, then the
// window's after-edit rule (CalculaLinha of the row, CalculaTotais over every row).

#include "BenchDeclarations.h"
#include "Cat44WindowModel.h"

#include "RecordingHostServices.h"

#include <benchmark/benchmark.h>

namespace {

void fillItems(Cat44WindowModel &window, int count)
{
    OrvGrade1Model &g = window.Grade();
    g.setRedraw(false);
    g.setRows(count + 1);
    for (int row = 1; row <= count; ++row) {
        g.InitRow(row);
        g.setTextMatrix(row, "Codigo", QStringLiteral("P%1").arg(row));
        g.setTextMatrix(row, "Quantidade", QString::number(row % 1000 + 1));
        g.setTextMatrix(row, "Unitario", QStringLiteral("12,5"));
        g.setTextMatrix(row, "PerICMS", QStringLiteral("18"));
    }
    g.setRedraw(true);
    for (int row = 1; row <= count; ++row)
        window.CalculaLinha(row);
    window.CalculaTotais();
}

void BM_EditRevalue(benchmark::State &state)
{
    const int count = int(state.range(0));
    RecordingHostServices host;
    Cat44WindowModel window(host, QStringLiteral("/tmp"));
    fillItems(window, count);
    bench::QuantidadeEdit edit(window.Grade(), count);
    for (auto _ : state)
        edit.commitNext();
    if (!host.messages.isEmpty())
        state.SkipWithError(host.messages.constFirst().toUtf8().constData());
    benchmark::DoNotOptimize(window.txtICMSDevido().Text());
    state.SetLabel(window.txtICMSDevido().Text().toStdString());
}

} // namespace

BENCHMARK(BM_EditRevalue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
