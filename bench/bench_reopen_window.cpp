// The reopen command into the real window (offscreen platform): N items parsed, put into the
// grid and shown. Goals at 100 000 items: under 1.5 s, within ten times BM_ParseStockFile of
// the same run, under 300 MB resident; at 1 000 000 items: under 1 s and under 300 MB
// resident (maxRSS_MB is the process's peak: run that size alone, with
// --benchmark_filter=BM_ReopenIntoWindow/1000000). Then, in that window: a page scrolled and a
// committed edit, each with its repaint.

#include "BenchDeclarations.h"
#include "Cat44WindowModel.h"
#include "StockFileWriter.h"
#include "frmCat44.h"

#include "OrvGrade1.h"
#include "OrvText.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

/// Widgets need a QApplication, and it must be the first application object: benchmarks of
/// the non-widget parts create a QCoreApplication when none exists. So it is made before
/// main() runs, on the offscreen platform unless one was chosen.
QApplication *widgetApplication()
{
    static QApplication *application = [] {
        if (QCoreApplication::instance())
            return qobject_cast<QApplication *>(QCoreApplication::instance());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "cat44_bench";
        static char *argv[] = { name, nullptr };
        // Never destroyed: at exit Qt's own globals are gone before the destructor of a
        // static application would run, and it crashed there.
        return new QApplication(argc, argv);
    }();
    return application;
}
[[maybe_unused]] QApplication *const applicationAtStart = widgetApplication();

double maxResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

/// A stock file of N items as the window writes them: accents, points, decimals.
bool writeStockFile(const QString &path, int count)
{
    return bench::writeSampleStockFile(path, count, QStringLiteral("PCT"));
}

/// The window on screen with a stock file of N items named in it.
struct ShownWindow
{
    explicit ShownWindow(int items)
        : window(host, dir.path())
    {
        path = dir.filePath(QStringLiteral("Cat44.txt"));
        written = writeStockFile(path, items);
        window.model().txtNomeArquivo().setText(path);
        window.show();
        QCoreApplication::processEvents();
    }

    /// The reopen command and the repaint that follows; false after any other message.
    bool reopen()
    {
        host.messages.clear();
        const bool reopened = window.cmdReabrirClick();
        QCoreApplication::processEvents();
        return reopened && host.messages.size() == 1;
    }

    QTemporaryDir dir;
    RecordingHostServices host;
    frmCat44 window;
    QString path;
    bool written = false;
};

bool ready(benchmark::State &state, const ShownWindow &shown)
{
    if (!shown.written) {
        state.SkipWithError("the stock file could not be written");
        return false;
    }
    return true;
}

void BM_ReopenIntoWindow(benchmark::State &state)
{
    if (!widgetApplication()) {
        state.SkipWithError("a non-widget application object exists already");
        return;
    }
    const int items = int(state.range(0));
    ShownWindow shown(items);
    if (!ready(state, shown))
        return;
    for (auto _ : state) {
        if (!shown.reopen()) {
            state.SkipWithError(qPrintable(shown.host.messages.join(u'|')));
            break;
        }
    }
    if (shown.window.model().Grade().Rows() != items + 1)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["maxRSS_MB"] = maxResidentMegabytes();
}
BENCHMARK(BM_ReopenIntoWindow)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// One page down in the reopened window's grid, repainted.
void BM_ReopenedWindowScroll(benchmark::State &state)
{
    if (!widgetApplication()) {
        state.SkipWithError("a non-widget application object exists already");
        return;
    }
    ShownWindow shown(int(state.range(0)));
    if (!ready(state, shown) || !shown.reopen()) {
        state.SkipWithError("reopen failed");
        return;
    }
    QScrollBar *bar = shown.window.Grade()->view()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReopenedWindowScroll)->Arg(100000)->Unit(benchmark::kMillisecond);

/// One committed edit of a Quantidade cell in the reopened window (the grid's commit, the
/// row and the totals revalued), repainted.
void BM_ReopenedWindowEdit(benchmark::State &state)
{
    if (!widgetApplication()) {
        state.SkipWithError("a non-widget application object exists already");
        return;
    }
    const int items = int(state.range(0));
    ShownWindow shown(items);
    if (!ready(state, shown) || !shown.reopen()) {
        state.SkipWithError("reopen failed");
        return;
    }
    bench::QuantidadeEdit edit(shown.window.model().Grade(), items);
    for (auto _ : state) {
        edit.commitNext();
        QCoreApplication::processEvents();
    }
    if (shown.host.messages.size() != 1)
        state.SkipWithError(qPrintable(shown.host.messages.join(u'|')));
    state.SetLabel(shown.window.field(StockField::ICMSDevido)->Text().toStdString());
}
BENCHMARK(BM_ReopenedWindowEdit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
