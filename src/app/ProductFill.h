#pragma once

#include <QString>

#include <optional>

class CatalogSession;
class Cat44WindowModel;
class HostServices;

/// The item grid and the catalogue's products: a product put into the grid as the lookup
/// does (the current row when it is empty, else a new one), a known code typed into an
/// otherwise empty row's Código filling the row, and "Itens > Gravar no catálogo".
class ProductFill
{
public:
    ProductFill(CatalogSession &session, Cat44WindowModel &window, HostServices &host);

    /// Puts the product of that code into the grid, on the items' tab: the row it went to;
    /// nullopt for none (an unknown code, or a message said why).
    std::optional<int> takeProduct(const QString &codigo);
    /// After an edit of the grid's cell: a known code typed into Código of an otherwise
    /// empty row fills the row; true when it did. An unknown code changes nothing.
    bool codeTyped(int row, int column);
    /// "Gravar no catálogo": the grid's products with a code added or updated; true when
    /// stored (a message says how many).
    bool storeGridProducts();

private:
    CatalogSession &m_session;
    Cat44WindowModel &m_window;
    HostServices &m_host;
};
