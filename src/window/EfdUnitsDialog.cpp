/*
 * Builds a three-column table of long units (the unit, how many items use it, and an editable cell
 * for its short form) and keeps "Importar" enabled only while no row's form is refused by
 * EfdInventory::refusedUnit. Each edit re-runs judge() through itemChanged, and forms() reads the
 * table back into a hash keyed by the unit as given.
 */
#include "EfdUnitsDialog.h"

#include "EfdInventory.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column indices shared by the constructor, forms() and judge(); the table is created with exactly
// three columns to match.
constexpr int UnitColumn = 0;
constexpr int CountColumn = 1;
constexpr int FormColumn = 2;

} // namespace

EfdUnitsDialog::EfdUnitsDialog(const QList<std::pair<QString, qint64>> &units, QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(units.size()), 3, this))
{
    setWindowTitle(QStringLiteral("Unidades de até 3 caracteres"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("A coluna Und. da declaração tem 3 caracteres. "
                                            "Digite a forma curta de cada unidade mais longa:"),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Unidade no arquivo"),
        QStringLiteral("Itens"), QStringLiteral("Unidade na declaração") });
    m_table->verticalHeader()->hide();
    for (int row = 0; row < units.size(); ++row) {
        auto *unit = new QTableWidgetItem(units.at(row).first);
        // The unit and count cells are read-only, so the keys forms() returns stay the units
        // given; only the form column takes typing.
        unit->setFlags(unit->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, UnitColumn, unit);
        auto *count = new QTableWidgetItem(QString::number(units.at(row).second));
        count->setFlags(count->flags() & ~Qt::ItemIsEditable);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, CountColumn, count);
        // An empty item rather than no item, so forms() and judge() can call text() on every row
        // without a null check.
        m_table->setItem(row, FormColumn, new QTableWidgetItem());
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumWidth(480);
    // With every trigger on, typing on the current cell starts editing it at once.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_import = buttons->button(QDialogButtonBox::Ok);
    m_import->setText(QStringLiteral("&Importar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the rows are filled, so setItem above never runs judge() on a
    // half-built table.
    connect(m_table, &QTableWidget::itemChanged, this, [this] { judge(); });
    // Sets the button's first state, since itemChanged fires only on later edits.
    judge();
    m_table->setCurrentCell(0, FormColumn);
    m_table->setFocus();
}

QHash<QString, QString> EfdUnitsDialog::forms() const
{
    QHash<QString, QString> forms;
    for (int row = 0; row < m_table->rowCount(); ++row)
        forms.insert(m_table->item(row, UnitColumn)->text(),
            m_table->item(row, FormColumn)->text().trimmed());
    return forms;
}

void EfdUnitsDialog::judge()
{
    bool complete = true;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString unit = m_table->item(row, UnitColumn)->text();
        const QString form = m_table->item(row, FormColumn)->text().trimmed();
        // Once a row is refused, the short-circuit skips the check for the remaining rows; with no
        // rows at all, the button stays enabled.
        complete = complete && !EfdInventory::refusedUnit(unit, form);
    }
    m_import->setEnabled(complete);
}
