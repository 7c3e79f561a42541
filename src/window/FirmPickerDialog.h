#pragma once

#include "CatalogFirm.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLineEdit;
class QTableWidget;

/// "Estabelecimentos": the firms remembered, with a filter by name or CNPJ ("filtro") over
/// the list ("lista"); Enter or a double click takes the firm selected, the first one shown.
class FirmPickerDialog : public QDialog
{
    Q_OBJECT

public:
    FirmPickerDialog(QList<CatalogFirm> firms, QWidget *parent = nullptr);

    /// The firm chosen (an index into the firms given), once the dialog is accepted.
    std::optional<qsizetype> chosen() const;

private:
    void filter(const QString &text);
    void selectFirstShown();

    QList<CatalogFirm> m_firms;
    QLineEdit *m_filter = nullptr;
    QTableWidget *m_table = nullptr;
};
