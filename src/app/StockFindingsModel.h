/*
 * Declares the findings table; the Column enum names the columns and, through ColumnCount, gives
 * their number.
 */
#pragma once

#include "StockFinding.h"

#include <QAbstractTableModel>
#include <QList>

/// The checker's findings as a table: severity, where, message; one row a finding.
class StockFindingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Severity, Where, Message, ColumnCount };

    explicit StockFindingsModel(QList<StockFinding> findings, QObject *parent = nullptr);

    // `row` must lie in [0, rowCount()), as with any QList::at.
    const StockFinding &finding(int row) const { return m_findings.at(row); }
    qint64 erros() const;
    qint64 avisos() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Set at construction and never changed, so the model emits no reset or insert signals.
    QList<StockFinding> m_findings;
};
