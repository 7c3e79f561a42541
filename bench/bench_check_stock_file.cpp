#include "StockFileChecker.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

namespace {

/// A sound stock file of `items` items (distinct codes, values that agree) written to `path`
/// piece by piece, so that generating a large one does not hold it whole either.
bool writeSoundFile(const QString &path, qint64 items)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xEF\xBB\xBF");
    file.write("1|11222333000181|110042490114|Mercearia Sao Joao|1|" + QByteArray::number(items)
        + "|31/12/2025\r\n");
    QByteArray block;
    for (qint64 i = 1; i <= items; ++i) {
        block += "2|C" + QByteArray::number(i) + "|1,000|2,50|2,50|18,00|0,00|0,00|0,45|0|Produto "
            + QByteArray::number(i) + "|UN\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    const qint64 cents = items * 45;
    const QByteArray tax = QByteArray::number(cents / 100) + ','
        + QByteArray::number(cents % 100).rightJustified(2, '0');
    file.write("3|0,00|" + tax + '|' + tax + "|0\r\n");
    return file.error() == QFileDevice::NoError;
}

long maxResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

/// The checker over a stock file of N items read from disk in pieces, as `cat44 check` does.
/// Counters: the file's size and how much the process's peak memory grew while checking (the
/// file is never held whole; the repeated-code table is what grows with the items).
void BM_CheckStockFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cat44.txt"));
    if (!writeSoundFile(path, state.range(0))) {
        state.SkipWithError("could not write the file");
        return;
    }
    const qint64 size = QFile(path).size();
    // The library calls this function more than once for each size: the peak is measured
    // from before the first call, or the table of codes of the first would hide that of the
    // others.
    static std::map<qint64, long> firstBefore;
    const long before = firstBefore.try_emplace(state.range(0), maxResidentKiB()).first->second;
    for (auto _ : state) {
        qint64 findings = 0;
        const Result<StockFileChecker::Summary> summary
            = StockFileChecker::checkFile(path, [&findings](StockFinding &&) { ++findings; });
        if (!summary || findings != 0 || summary->items != state.range(0)) {
            state.SkipWithError("the sound file gave findings");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_growth_MB"] = double(maxResidentKiB() - before) / 1024.0;
}
BENCHMARK(BM_CheckStockFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
