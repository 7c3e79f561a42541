// The lookup field's list-all press on the real widgets (offscreen): every record of a table
// of N products read, put into the result list and the list shown (goal: under 150 ms at
// 30 000 records). The list is closed as soon as it is up.

#include "OrvBusca1.h"
#include "RecordingHostServices.h"
#include "frmOrvBuscaGrade.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

/// Closes the result list once it is shown (the press runs pending events before it).
void closeListWhenShown()
{
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto *list = qobject_cast<frmOrvBuscaGrade *>(QApplication::activeModalWidget());
            list && list->isVisible()) {
            list->reject();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void BM_LookupListAll(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("no QApplication");
        return;
    }
    const int records = int(state.range(0));
    QTemporaryDir dir;
    const QString connectionName = QStringLiteral("bench_lookup_list_all");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(dir.filePath(QStringLiteral("catalogo.sqlite")));
        QSqlQuery query(db);
        const bool made = db.open()
            && query.exec(QStringLiteral("CREATE TABLE produto (codigo INTEGER PRIMARY KEY, "
                                         "descricao VARCHAR(60))"))
            && query.exec(QStringLiteral("INSERT INTO produto WITH RECURSIVE n(i) AS (SELECT 1 "
                                         "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i, "
                                         "'PRODUTO NÚMERO ' || i FROM n")
                              .arg(records));
        if (!made) {
            state.SkipWithError("the table cannot be made");
            return;
        }
        RecordingHostServices host; // answers Yes to the question on a large result
        QWidget window;
        OrvBusca1 field(&window, &host);
        field.model().setTabela(QStringLiteral("produto"));
        field.model().setQor_NomeID(QStringLiteral("codigo"));
        field.model().setQor_CampoLista(QStringLiteral("descricao"));
        field.Conectar(db);
        window.resize(600, 200);
        window.show();
        for (auto _ : state) {
            closeListWhenShown();
            field.cmdSeta()->click();
        }
        state.counters["records"] = records;
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

BENCHMARK(BM_LookupListAll)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
