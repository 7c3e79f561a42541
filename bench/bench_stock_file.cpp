// The stock file both ways: building and encoding the file of N items, and parsing it back into
// the declaration's texts.

#include "BenchDeclarations.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <sys/resource.h>

namespace {

/// Page faults of the process so far: a fresh result's first touch of its memory.
long pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// The file's sample: an accented unit, so that encoding has work to do.
StockDeclaration declarationOf(int count)
{
    return bench::sampleDeclaration(count, QStringLiteral("PÇ"));
}

QByteArray bytesOf(const StockDeclaration &d)
{
    const Result<QByteArray> bytes = StockFileWriter::encode(d);
    return bytes ? *bytes : QByteArray();
}

/// Records, checks and encodes in memory (no disk).
void BM_WriteStockFile(benchmark::State &state)
{
    const StockDeclaration d = declarationOf(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const Result<QByteArray> bytes = StockFileWriter::encode(d);
        benchmark::DoNotOptimize(bytes->constData());
        size = bytes->size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteStockFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// The same plus the write through a temporary file renamed over the target, in a temp folder.
void BM_WriteStockFileToDisk(benchmark::State &state)
{
    const StockDeclaration d = declarationOf(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cat44.txt"));
    for (auto _ : state) {
        const Result<void> result = StockFileWriter::write(d, path);
        if (!result) {
            state.SkipWithError(qPrintable(result.message()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteStockFileToDisk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Bytes (UTF-8 with the mark) into header, item and totals texts. Counter: the page faults
/// of one parse (its result's memory, touched for the first time).
void BM_ParseStockFile(benchmark::State &state)
{
    const QByteArray bytes = bytesOf(declarationOf(int(state.range(0))));
    const long faultsBefore = pageFaults();
    for (auto _ : state) {
        const Result<StockFileContents> result = StockFileParser::parse(bytes);
        if (!result || result->items.size() != state.range(0)) {
            state.SkipWithError("wrong item count");
            break;
        }
        benchmark::DoNotOptimize(result->items.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["faults_per_parse"]
        = double(pageFaults() - faultsBefore) / double(std::max<qint64>(state.iterations(), 1));
}
BENCHMARK(BM_ParseStockFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// The streaming read alone: bytes into item texts handed to a sink that keeps none of them
/// (what `cat44 read` and the window's reopen build on).
void BM_StreamStockFile(benchmark::State &state)
{
    const QByteArray bytes = bytesOf(declarationOf(int(state.range(0))));
    for (auto _ : state) {
        Result<StockFileParser> parser = StockFileParser::fromBytes(bytes);
        qint64 items = 0;
        qsizetype characters = 0;
        const Result<void> read = parser.value().readItems([&](const StockItemTexts &texts) {
            ++items;
            characters += texts[0].size();
            return true;
        });
        if (!read || items != state.range(0)) {
            state.SkipWithError("wrong item count");
            break;
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_StreamStockFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
