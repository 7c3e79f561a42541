#pragma once

#include "StockFinding.h"

#include <QDialog>
#include <QList>

#include <optional>

class QPushButton;
class QTableView;
class StockFindingsModel;

/// Lists what the declaration checker found: a table of severity, where and message.
///
/// Before a write it asks the clerk to correct ("Corrigir", the default: nothing is written)
/// or to write anyway ("Gravar assim mesmo"); on demand it only shows the list ("Fechar"). A
/// double-click on a finding (or Enter on it) closes the dialog as "Corrigir" and names that
/// finding, so that the window can take the clerk to the field or cell.
class CheckFindingsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { BeforeWriting, OnDemand };
    /// What exec() returns on "Gravar assim mesmo"; anything else is to correct.
    static constexpr int WriteAnyway = QDialog::Accepted;

    CheckFindingsDialog(QList<StockFinding> findings, Purpose purpose, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    QPushButton *correctButton() const { return m_correct; }
    /// Only before a write.
    QPushButton *writeAnywayButton() const { return m_writeAnyway; }
    /// The finding chosen by a double-click, if any.
    std::optional<StockFinding> chosen() const { return m_chosen; }

    static QString title();

private:
    void choose(const QModelIndex &index);

    StockFindingsModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_correct = nullptr;
    QPushButton *m_writeAnyway = nullptr;
    std::optional<StockFinding> m_chosen;
};
