#include "RecordsetLoader.h"

#include "FlexGrid.h"
#include "HostServices.h"
#include "OrvGrade1Model.h"
#include "Recordset.h"

#include <QList>

namespace {

/// How one column takes its field: looked up once per load instead of once per cell.
struct ColumnPlan
{
    int column = 0;
    QString fieldName;
    int field = -1; ///< index in the records; -1 when the query does not return it
};

/// Writes a row's texts; the row is blank before (or holds its defaults, for row 1).
void writeRow(FlexGrid &cells, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c) {
        if (row == 1 || !texts.at(c).isEmpty())
            cells.setTextMatrix(row, c, texts.at(c));
    }
}

} // namespace

RecordsetLoader::RecordsetLoader(OrvGrade1Model &grid, HostServices &host)
    : m_grid(grid)
    , m_host(host)
{
}

bool RecordsetLoader::LoadRecordset(const QString &ComandoSQL, const QSqlDatabase &Conexao)
{
    m_host.setBusy(true);
    Recordset records(Conexao);
    if (const Result<void> opened = records.Open(ComandoSQL); !opened)
        return fail(opened.failure());

    FlexGrid &cells = m_grid.grid();
    m_grid.Clear();
    cells.setRows(2);
    cells.setRedraw(false);
    m_grid.InitRow(1);

    const int count = records.RecordCount();
    if (count == 0) {
        cells.setRedraw(true);
        records.Close();
        m_host.setBusy(false);
        return true;
    }
    cells.setRows(count + 1);

    QList<ColumnPlan> plans;
    for (int c = 0; c < m_grid.Cols(); ++c) {
        const QString name = m_grid.FieldName(c);
        if (name.trimmed().isEmpty())
            continue;
        ColumnPlan plan;
        plan.column = c;
        plan.fieldName = name;
        plan.field = records.FieldIndex(name); // the name as written, letter case ignored
        plans.append(plan);
    }

    // Every new row starts from the same defaults: take them from row 1 once, and give each
    // cell one write (its field's text, or its default) instead of InitRow plus the field.
    // Rows 2 and on are blank after the resize, so an empty text needs no write there.
    const int columnCount = m_grid.Cols();
    QStringList defaults;
    defaults.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        defaults << cells.TextMatrix(1, c);
    QStringList texts = defaults;

    for (int row = 1; !records.Eof(); ++row) {
        for (int c = 0; c < columnCount; ++c)
            texts[c] = defaults.at(c);
        for (const ColumnPlan &plan : std::as_const(plans)) {
            if (plan.field < 0) {
                // Reported where it is met: the rows before keep their records, and this
                // one its defaults and the fields read before.
                writeRow(cells, row, texts);
                return fail(records.FieldByName(plan.fieldName).failure());
            }
            const QVariant value = records.Value(plan.field);
            if (Recordset::IsNull(value))
                continue; // the cell keeps its default
            texts[plan.column] = m_grid.cellText(plan.column, Recordset::ValueText(value));
        }
        writeRow(cells, row, texts);
        records.MoveNext();
    }

    cells.setRedraw(true);
    records.Close();
    m_host.setBusy(false);
    return true;
}

bool RecordsetLoader::fail(const Failure &failure)
{
    m_host.setBusy(false);
    m_host.message(QStringLiteral("GRADE: Falha no recordset!") + QLatin1Char('\r')
        + QStringLiteral("Source: ") + failure.source + QLatin1Char('\r') + failure.message);
    m_grid.grid().setRedraw(true);
    return false;
}
