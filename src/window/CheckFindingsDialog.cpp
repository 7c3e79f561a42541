/*
 * Shows the declaration checker's findings in a read-only, single-row-selection table over
 * StockFindingsModel. The constructor sets the intro text, table and buttons by purpose: before
 * writing it shows Gravar assim mesmo (accept) and Corrigir (reject); on demand it shows only
 * Fechar (reject). A double-click, or Enter through FindingsTable, calls choose, which stores the
 * finding and rejects. exec() therefore equals WriteAnyway only after Gravar assim mesmo, and
 * chosen() tells a chosen finding from a plain Corrigir.
 */
#include "CheckFindingsDialog.h"

#include "StockFindingsModel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

/// Enter on a finding goes to it, as a double-click does.
class FindingsTable : public QTableView
{
public:
    using QTableView::QTableView;
    // Left unset, Enter gets the table's default handling.
    std::function<void(const QModelIndex &)> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only with a current cell; otherwise the key goes on to QTableView.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && currentIndex().isValid() && onEnter) {
            onEnter(currentIndex());
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

QString CheckFindingsDialog::title()
{
    return QStringLiteral("Conferência da declaração");
}

CheckFindingsDialog::CheckFindingsDialog(
    QList<StockFinding> findings, Purpose purpose, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title());
    // The dialog owns the model through its parent.
    m_model = new StockFindingsModel(std::move(findings), this);

    const QString counts = QStringLiteral("A declaração tem %1 erro(s) e %2 aviso(s).")
                               .arg(m_model->erros())
                               .arg(m_model->avisos());
    const QString hint = purpose == Purpose::BeforeWriting
        ? QStringLiteral(" Corrija antes de gravar, ou grave assim mesmo.")
        : QString();
    auto *intro = new QLabel(
        counts + hint + QStringLiteral("\nUm duplo clique num problema leva ao campo."), this);

    auto *table = new FindingsTable(this);
    table->onEnter = [this](const QModelIndex &index) { choose(index); };
    m_table = table;
    m_table->setObjectName(QStringLiteral("tblAchados"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(
        StockFindingsModel::Severity, QHeaderView::ResizeToContents);
    m_table->setColumnWidth(StockFindingsModel::Where, 160);
    // The first row starts current, so Enter works at once without a click. With no findings there
    // is none, and Enter passes through.
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
    connect(m_table, &QTableView::doubleClicked, this, &CheckFindingsDialog::choose);

    auto *buttons = new QDialogButtonBox(this);
    if (purpose == Purpose::BeforeWriting) {
        m_writeAnyway = buttons->addButton(
            QStringLiteral("&Gravar assim mesmo"), QDialogButtonBox::AcceptRole);
        m_writeAnyway->setObjectName(QStringLiteral("cmdGravarAssimMesmo"));
        // RejectRole, so Escape and closing the window count as Corrigir too.
        m_correct = buttons->addButton(QStringLiteral("&Corrigir"), QDialogButtonBox::RejectRole);
    } else {
        m_correct = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    }
    m_correct->setObjectName(QStringLiteral("cmdCorrigir"));
    m_correct->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(760, 360);
    m_table->setFocus();
}

void CheckFindingsDialog::choose(const QModelIndex &index)
{
    // Ignores an invalid index, such as a double-click below the last row.
    if (!index.isValid())
        return;
    m_chosen = m_model->finding(index.row());
    // Rejected, as Corrigir is, so a chosen finding never leads to a write.
    reject();
}
