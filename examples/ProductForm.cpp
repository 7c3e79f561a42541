#include "ProductForm.h"

#include "ui_ProductForm.h"

ProductForm::ProductForm(const QSqlDatabase &db, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ProductForm>())
{
    m_ui->setupUi(this);
    m_ui->bscProduto->Conectar(db);
    // After a product is read: its price, through the price field's own rules.
    connect(
        m_ui->bscProduto, &OrvBusca1::AposLeitura, this, [this] { showProduct(); },
        Qt::DirectConnection);
}

ProductForm::~ProductForm() = default;

void ProductForm::showProduct()
{
    m_ui->txtPreco->setText(m_ui->bscProduto->Fields(QStringLiteral("Preco")).toString());
}
