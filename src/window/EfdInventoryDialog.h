#pragma once

#include "EfdInventory.h"

#include <QDialog>

class QTableWidget;

/// The list of an EFD file's inventories (date, motive, value, items), for the clerk to choose
/// the one to import. Enter or a double-click takes the current row.
class EfdInventoryDialog : public QDialog
{
    Q_OBJECT

public:
    EfdInventoryDialog(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected, QWidget *parent);

    /// The row chosen, an index into the inventories.
    qsizetype chosen() const;
    QTableWidget *table() const { return m_table; }

    /// "02 - na mudança de forma de tributação da mercadoria" (the code alone when unknown).
    static QString motiveText(const QString &motive);

private:
    QTableWidget *m_table;
};
