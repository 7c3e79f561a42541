// The stock file both ways: building and encoding the file of N items, and parsing it back into
// the declaration's texts.

#include "BenchDeclarations.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// The file's sample: an accented unit, so that encoding has work to do.
StockDeclaration declarationOf(int count)
{
    return bench::sampleDeclaration(count, QStringLiteral("PÇ"));
}

QByteArray bytesOf(const StockDeclaration &d)
{
    QByteArray bytes;
    StockFileWriter::encode(d, bytes);
    return bytes;
}

/// Records, checks and encodes in memory (no disk).
void BM_WriteStockFile(benchmark::State &state)
{
    const StockDeclaration d = declarationOf(int(state.range(0)));
    QByteArray bytes;
    for (auto _ : state) {
        const StockFileWriter::Result result = StockFileWriter::encode(d, bytes);
        benchmark::DoNotOptimize(result.ok);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_WriteStockFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// The same plus the write through a temporary file renamed over the target, in a temp folder.
void BM_WriteStockFileToDisk(benchmark::State &state)
{
    const StockDeclaration d = declarationOf(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cat44.txt"));
    for (auto _ : state) {
        const StockFileWriter::Result result = StockFileWriter::write(d, path);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteStockFileToDisk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Bytes (UTF-8 with the mark) into header, item and totals texts.
void BM_ParseStockFile(benchmark::State &state)
{
    const QByteArray bytes = bytesOf(declarationOf(int(state.range(0))));
    for (auto _ : state) {
        const StockParseResult result = StockFileParser::parse(bytes);
        if (result.items.size() != state.range(0)) {
            state.SkipWithError("wrong item count");
            break;
        }
        benchmark::DoNotOptimize(result.items.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseStockFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
