// The stock file both ways: building and encoding the file of N items, and parsing it back into
// the declaration's texts.

#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// N items in display form, as the window would hand them over: accents, points, decimals.
StockDeclaration declarationOf(int count)
{
    StockDeclaration d;
    d.header = {QStringLiteral("12.345.678/0001-95"), QStringLiteral("110.042.490.114"),
                QStringLiteral("Mercearia São João Ltda."), QStringLiteral("1"),
                QStringLiteral("31/12/2025")};
    d.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        StockItem item;
        item.setText(StockColumn::Codigo, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        item.setText(StockColumn::Descricao, QStringLiteral("Açúcar refinado pacote nº %1").arg(i % 97));
        item.setText(StockColumn::Unidade, QStringLiteral("PÇ"));
        item.setText(StockColumn::Tipo, QString::number(i % 3));
        item.setText(StockColumn::Quantidade, QStringLiteral("1.%1,125").arg(i % 1000, 3, 10, QLatin1Char('0')));
        item.setText(StockColumn::Unitario, QStringLiteral("12,50"));
        item.setText(StockColumn::Total, QStringLiteral("12.501,56"));
        item.setText(StockColumn::PerICMS, QStringLiteral("18,00"));
        item.setText(StockColumn::PerIVA, QStringLiteral("0,00"));
        item.setText(StockColumn::PrecoFinal, QStringLiteral("0,00"));
        item.setText(StockColumn::Imposto, QStringLiteral("2.250,28"));
        d.items.append(item);
    }
    d.totals = {QStringLiteral("0,00"), QStringLiteral("1.234.567,89"),
                QStringLiteral("1.234.567,89"), QStringLiteral("0")};
    return d;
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
BENCHMARK(BM_WriteStockFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ParseStockFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
