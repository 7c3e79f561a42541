// The inventory of an EFD ICMS/IPI file: a generated file of N items (0200, H010 and H020 per
// item, under one H005 of MOT_INV 02, Latin-1 descriptions) read from disk as it streams and
// mapped into the declaration's texts, every item handed over. Goals: at least 200 MB/s of
// EFD; at 1 000 000 items, a peak under 300 MB resident (maxRSS_MB is the process's peak:
// run that size alone, --benchmark_filter=BM_ImportEfd/1000000). BM_ImportEfdIntoWindow puts
// the same items into the window model as `cat44 import` does.

#include "Cat44WindowModel.h"
#include "EfdImporter.h"
#include "EfdInventory.h"

#include "RecordingHostServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double maxResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

/// Writes the file a slice at a time, so that making it never holds it whole.
bool writeEfd(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes = "|0000|017|0|01012025|31012025|Mercearia S\xC3\xA3o Jo\xC3\xA3o Ltda|"
                       "12345678000195||SP|110042490114|3550308|||A|1|\r\n|0001|0|\r\n";
    bytes = QString::fromUtf8(bytes).toLatin1();
    const auto flush = [&] {
        const bool written = file.write(bytes) == bytes.size();
        bytes.clear();
        return written;
    };
    for (int i = 0; i < count; ++i) {
        bytes += QByteArray("|0200|P") + QByteArray::number(i).rightJustified(7, '0')
            + "|A\xE7\xFA"
              "car refinado pacote n\xBA "
            + QByteArray::number(i % 97) + "|7891000" + QByteArray::number(i).rightJustified(6, '0')
            + "||PCT|00|17019900||||18,00|1701990|\r\n";
        if (bytes.size() > (1 << 20) && !flush())
            return false;
    }
    bytes += "|0990|3|\r\n|H001|0|\r\n|H005|31012025|1,00|02|\r\n";
    for (int i = 0; i < count; ++i) {
        bytes += QByteArray("|H010|P") + QByteArray::number(i).rightJustified(7, '0') + "|PCT|1"
            + QByteArray::number(i % 1000).rightJustified(3, '0') + ",125|12,501234|12501,56|0||||"
            + "12501,56|\r\n|H020|060|12501,56|2250,28|\r\n";
        if (bytes.size() > (1 << 20) && !flush())
            return false;
    }
    bytes += "|H990|3|\r\n|9999|9|\r\n";
    return flush() && file.flush();
}

struct EfdFile
{
    explicit EfdFile(int count)
    {
        path = dir.filePath(QStringLiteral("efd.txt"));
        written = writeEfd(path, count);
        size = QFile(path).size();
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
    qint64 size = 0;
};

void BM_ImportEfd(benchmark::State &state)
{
    const int count = int(state.range(0));
    const EfdFile efd(count);
    if (!efd.written) {
        state.SkipWithError("the EFD file could not be written");
        return;
    }
    for (auto _ : state) {
        EfdInventory inventory = EfdInventory::readFile(efd.path, {});
        if (!inventory.ok() || inventory.count() != count) {
            state.SkipWithError(qPrintable(EfdInventory::problemsMessage(inventory.problems(), 3)));
            break;
        }
        for (qsizetype i = 0; i < count; ++i)
            benchmark::DoNotOptimize(inventory.item(i).back().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * efd.size);
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}
BENCHMARK(BM_ImportEfd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ImportEfdIntoWindow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const EfdFile efd(count);
    if (!efd.written) {
        state.SkipWithError("the EFD file could not be written");
        return;
    }
    RecordingHostServices host;
    QTemporaryDir folder;
    Cat44WindowModel window(host, folder.path());
    for (auto _ : state) {
        EfdInventory inventory = EfdInventory::readFile(efd.path, {});
        const Result<QString> imported = EfdImporter::apply(window, inventory);
        if (!imported) {
            state.SkipWithError(qPrintable(imported.message().left(300)));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * efd.size);
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}
BENCHMARK(BM_ImportEfdIntoWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
