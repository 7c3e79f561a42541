// Items from CSV: reading N items of a spreadsheet's CSV (detection, quoting, numbers checked
// and put in display form).

#include "BenchDeclarations.h"
#include "StockCsvReader.h"
#include "StockCsvWriter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ImportCsv(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray bytes
        = StockCsvWriter::encode(bench::sampleDeclaration(count, QStringLiteral("PÇ")).items);
    for (auto _ : state) {
        const StockCsvReader::Outcome outcome = StockCsvReader::read(bytes);
        if (!outcome.ok()) {
            state.SkipWithError(qPrintable(StockCsvReader::problemsMessage(outcome.problems, 3)));
            break;
        }
        benchmark::DoNotOptimize(outcome.items.constData());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<StockItem> items = bench::sampleDeclaration(count, QStringLiteral("PÇ")).items;
    for (auto _ : state)
        benchmark::DoNotOptimize(StockCsvWriter::encode(items).constData());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ExportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
