/*
 * Shows a fixed list of checker findings as a read-only table of three columns. The counts of
 * erros and avisos are worked out from the list on each call.
 */
#include "StockFindingsModel.h"

#include <QColor>

StockFindingsModel::StockFindingsModel(QList<StockFinding> findings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_findings(std::move(findings))
{
}

qint64 StockFindingsModel::erros() const
{
    return std::count_if(m_findings.begin(), m_findings.end(),
        [](const StockFinding &f) { return f.severity == StockFinding::Severity::Erro; });
}

qint64 StockFindingsModel::avisos() const
{
    // Every finding that is not an Erro counts as an aviso, so erros() plus avisos() always equals
    // the row count.
    return m_findings.size() - erros();
}

int StockFindingsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children, so rows exist only at the top level.
    return parent.isValid() ? 0 : int(m_findings.size());
}

int StockFindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StockFindingsModel::data(const QModelIndex &index, int role) const
{
    // Indexes of another model, out of range or with a parent are refused before at() could be
    // reached with a bad row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StockFinding &f = m_findings.at(index.row());
    // The tooltip repeats the display text, so a long message cut off in its cell can still be
    // read whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Severity:
            return f.severity == StockFinding::Severity::Erro ? QStringLiteral("Erro")
                                                              : QStringLiteral("Aviso");
        case Where:
            return f.where();
        case Message:
            return f.message;
        default:
            return {};
        }
    }
    // Only the severity cell of an Erro is coloured; avisos and the other cells keep the view's
    // default colour.
    if (role == Qt::ForegroundRole && index.column() == Severity
        && f.severity == StockFinding::Severity::Erro)
        return QColor(0xB0, 0x00, 0x00);
    return {};
}

QVariant StockFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and any other role fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Severity:
        return QStringLiteral("Gravidade");
    case Where:
        return QStringLiteral("Onde");
    case Message:
        return QStringLiteral("Problema");
    default:
        return {};
    }
}
