// The grid widget on screen (offscreen platform): scrolling a page of 100 000 item rows and
// painting it, which must stay flat in the row count (fixed row heights, nothing measured
// per row).
#include "OrvGrade1.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

void setUpColumns(OrvGrade1Model &grid)
{
    grid.setCols(11);
    grid.setFixedCols(0);
    grid.setFormatString(
        QStringLiteral("<Código|<Descrição da mercadoria|^Und.|^Tipo|>Quantidade|>Vlr.Unitário"
                       "|>Vlr.Total|^%ICMS|^IVA-ST|>Preço final|>Vlr.Imposto"));
    for (int c = 4; c < 11; ++c)
        grid.setNumerico(c, true);
}

/// Widgets need a QApplication; the offscreen platform unless one was chosen.
bool ensureWidgetApplication()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "cat44_bench";
    static char *argv[] = { name, nullptr };
    // Never destroyed: at exit Qt's own globals are gone before the destructor of a static
    // application would run.
    new QApplication(argc, argv);
    return true;
}

void BM_GridViewScroll(benchmark::State &state)
{
    if (!ensureWidgetApplication()) {
        state.SkipWithError("a non-widget application object exists already");
        return;
    }
    const int rows = int(state.range(0));
    RecordingHostServices host;
    OrvGrade1 grid(host);
    setUpColumns(grid.model());
    FlexGrid &cells = grid.grid();
    cells.setRedraw(false);
    cells.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        cells.setTextMatrix(r, 0, QString::number(r));
        cells.setTextMatrix(r, 1, QStringLiteral("Mercadoria %1").arg(r));
        cells.setTextMatrix(r, 4, QStringLiteral("1.234,500"));
    }
    cells.setRedraw(true);
    grid.resize(900, 600);
    grid.show();
    QCoreApplication::processEvents();

    QScrollBar *bar = grid.view()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value += bar->pageStep();
        if (value > bar->maximum())
            value = 0;
        bar->setValue(value);
        benchmark::DoNotOptimize(grid.view()->viewport()->grab());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_GridViewScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
