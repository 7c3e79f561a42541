/*
 * Shows the given firms in a read-only, single-row-selection table, one row per firm in the order
 * given, and narrows it as the clerk types: filter() hides the rows whose name and CNPJ both fail
 * to match, then reselects the first row still shown. Rows are only hidden, never removed or
 * sorted, so a row number is always an index into m_firms, which is what chosen() returns once the
 * dialog is accepted.
 */
#include "FirmPickerDialog.h"

#include "FirmRegistry.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FirmPickerDialog::FirmPickerDialog(QList<CatalogFirm> firms, QWidget *parent)
    : QDialog(parent)
    , m_firms(std::move(firms))
{
    setWindowTitle(QStringLiteral("Estabelecimentos"));
    resize(720, 400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Procurar por nome ou CNPJ:"), this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filtro"));
    layout->addWidget(m_filter);
    m_table = new QTableWidget(int(m_firms.size()), 4, this);
    m_table->setObjectName(QStringLiteral("lista"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("CNPJ"), QStringLiteral("Inscrição"),
        QStringLiteral("Nome"), QStringLiteral("Último arquivo") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_firms.size(); ++row) {
        const CatalogFirm &f = m_firms.at(row);
        // The last file's name followed by the first 10 characters of writtenAt in parentheses;
        // the cell stays empty when no file was recorded.
        const QString last = f.lastFile.isEmpty()
            ? QString()
            : f.lastFile + QStringLiteral(" (") + f.writtenAt.left(10) + u')';
        const QString cells[] = { f.cnpj, f.inscricao, f.nome, last };
        for (int c = 0; c < 4; ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Escolher"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Rows are selected on click, so the double-clicked row is already the selected one when the
    // dialog accepts.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(m_filter, &QLineEdit::textChanged, this, &FirmPickerDialog::filter);
    // A row is already selected before any typing, so accepting at once takes the first firm.
    selectFirstShown();
    m_filter->setFocus();
}

void FirmPickerDialog::filter(const QString &text)
{
    // Uppercasing both sides makes the name match case-insensitive: "acme" matches "Acme Ltda".
    const QString wanted = text.trimmed().toUpper();
    // The CNPJ test uses only the digits in the text and matches by prefix; it is skipped when
    // there are none, because every CNPJ starts with an empty string and a pure name search would
    // otherwise show all rows.
    const QString digits = FirmRegistry::plainCnpj(text);
    for (int row = 0; row < m_firms.size(); ++row) {
        const CatalogFirm &f = m_firms.at(row);
        // An empty or blank filter shows every row.
        const bool shown = wanted.isEmpty() || f.nome.toUpper().contains(wanted)
            || (!digits.isEmpty() && f.cnpj.startsWith(digits));
        m_table->setRowHidden(row, !shown);
    }
    // Reselecting after each change keeps the selection off hidden rows; when nothing is shown,
    // the selection is cleared.
    selectFirstShown();
}

void FirmPickerDialog::selectFirstShown()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->isRowHidden(row)) {
            m_table->selectRow(row);
            return;
        }
    }
    m_table->clearSelection();
}

std::optional<qsizetype> FirmPickerDialog::chosen() const
{
    // Nothing counts as chosen unless the dialog was accepted.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    // Returns nothing when no row is selected or the selected row is hidden.
    if (selected.isEmpty() || m_table->isRowHidden(selected.front()->row()))
        return std::nullopt;
    return selected.front()->row();
}
