/*
 * Lets the clerk pick one of several inventories (H005) from an EFD file. The constructor fills a
 * five-column table, one row per inventory in the list's order, and makes the preselected row
 * current after bounding it to the list. Importar or a double-click accepts; chosen() then returns
 * the current row, the index into the given list.
 */
#include "EfdInventoryDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

EfdInventoryDialog::EfdInventoryDialog(
    const QList<EfdInventoryInfo> &inventories, qsizetype preselected, QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(inventories.size()), 5, this))
{
    setWindowTitle(QStringLiteral("Escolher o inventário"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("O arquivo tem %1 inventários (registro H005). Escolha o que será "
                       "importado:")
            .arg(inventories.size()),
        this));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Data"), QStringLiteral("Motivo"),
        QStringLiteral("Valor (VL_INV)"), QStringLiteral("Itens"), QStringLiteral("Linha") });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    for (int row = 0; row < inventories.size(); ++row) {
        const EfdInventoryInfo &info = inventories.at(row);
        const QStringList texts { info.date, motiveText(info.motive), info.value,
            QString::number(info.itemCount), QString::number(info.line) };
        for (int col = 0; col < texts.size(); ++col) {
            auto *item = new QTableWidgetItem(texts.at(col));
            // Columns 2 to 4 (value, item count, line) are right-aligned like numbers.
            if (col >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, col, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // qBound keeps the preselection within the rows: 7 with three inventories gives row 2, and -1
    // gives row 0.
    m_table->setCurrentCell(int(qBound<qsizetype>(0, preselected, inventories.size() - 1)), 0);
    m_table->setMinimumWidth(640);
    layout->addWidget(m_table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Importar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The click has already made the clicked cell current, so chosen() reports that row.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    m_table->setFocus();
}

qsizetype EfdInventoryDialog::chosen() const
{
    // QTableWidget gives -1 when no cell is current.
    return m_table->currentRow();
}

QString EfdInventoryDialog::motiveText(const QString &motive)
{
    // Codes with no entry here are shown as they are.
    static const std::pair<const char16_t *, const char16_t *> motives[] = {
        { u"01", u"no final do período" },
        { u"02", u"na mudança de forma de tributação da mercadoria" },
        { u"03", u"na baixa cadastral, paralisação temporária e outras situações" },
        { u"04", u"na alteração de regime de pagamento" },
        { u"05", u"por determinação dos fiscos" },
        { u"06", u"para controle das mercadorias sujeitas à substituição tributária" },
    };
    for (const auto &[code, text] : motives) {
        if (motive == QStringView(code))
            return motive + QStringLiteral(" - ") + QString::fromUtf16(text);
    }
    return motive;
}
