#pragma once

#include <QToolBar>

#include <functional>

class CatalogSession;
class HostServices;
class OrvBusca1;

/// The bar above the grid with the "Produto" lookup over the catalogue's products (with the
/// catalogue window's own lookup settings): a product found is handed to `take` by its code.
/// The lookup is enabled while the catalogue is open.
class ProductBar : public QToolBar
{
    Q_OBJECT

public:
    ProductBar(CatalogSession &session, HostServices &host,
        std::function<void(const QString &codigo)> take, QWidget *parent = nullptr);

    OrvBusca1 *produto() const { return m_produto; }

private:
    OrvBusca1 *m_produto = nullptr;
};
