// Items from CSV: reading N items of a spreadsheet's CSV (detection, quoting, numbers checked
// and put in display form).

#include "BenchDeclarations.h"
#include "Cat44WindowModel.h"
#include "ItemImportStream.h"
#include "ItemImporter.h"
#include "RecordingHostServices.h"
#include "StockCsvReader.h"
#include "StockCsvWriter.h"

#include <QTemporaryDir>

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

/// A CSV file of `count` items, as `cat44 export` writes it, in `dir`.
QString csvFile(const QTemporaryDir &dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("itens.csv"));
    const Result<void> written
        = StockCsvWriter::write(bench::sampleDeclaration(count, QStringLiteral("PÇ")).items, path);
    return written ? path : QString();
}

/// The file's items into the window's grid as `cat44 import` puts them: each row into the
/// grid as it is read, the file a piece at a time (arg 1), or, as its peer in the same run,
/// the whole file read into a list of items first and the list put in (arg 0).
void BM_ImportCsvIntoGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool streamed = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = csvFile(dir, count);
    RecordingHostServices host;
    Cat44WindowModel window(host, QStringLiteral("/tmp"));
    for (auto _ : state) {
        bool ok = false;
        if (streamed) {
            ItemImportStream items(window);
            ok = StockCsvReader::readFile(path, items).ok() && items.finish().ok();
        } else {
            const StockCsvReader::Outcome read = StockCsvReader::readFile(path);
            ok = read.ok()
                && ItemImporter::apply(window, read.items, ItemImporter::Mode::Replace).ok();
        }
        if (!ok || window.Grade().Rows() != count + 1) {
            state.SkipWithError("the items were not imported");
            break;
        }
    }
    state.SetLabel(streamed ? "streamed" : "list");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ImportCsvIntoGrid)
    ->ArgsProduct({ { 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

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
