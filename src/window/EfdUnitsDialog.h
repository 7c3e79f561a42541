#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

class QPushButton;
class QTableWidget;

/// The units of an EFD inventory that are longer than the declaration's 3 characters, each
/// with a cell where the clerk types its short form. "Importar" is enabled once every form
/// is of 1 to 3 characters.
class EfdUnitsDialog : public QDialog
{
    Q_OBJECT

public:
    EfdUnitsDialog(const QList<std::pair<QString, qint64>> &units, QWidget *parent);

    /// Each long unit and the form typed for it.
    QHash<QString, QString> forms() const;
    QTableWidget *table() const { return m_table; }
    QPushButton *importButton() const { return m_import; }

private:
    void judge();

    QTableWidget *m_table;
    QPushButton *m_import = nullptr;
};
