#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ProductForm;
}

/// The example's window: the form drawn in Qt Designer (ProductForm.ui) holding an OrvBusca1
/// over the products of an SQLite file, an OrvText for the price and an OrvGrade1 of items.
/// Choosing a product copies its price into the price field.
class ProductForm : public QWidget
{
    Q_OBJECT

public:
    /// The products of `db` (see ProductCatalog) in the lookup field.
    explicit ProductForm(const QSqlDatabase &db, QWidget *parent = nullptr);
    ~ProductForm() override;

    /// The form's widgets, as Designer named them.
    const Ui::ProductForm &ui() const { return *m_ui; }

private:
    void showProduct();

    std::unique_ptr<Ui::ProductForm> m_ui;
};
