/*
 * Moves products between the session's product catalogue and the window's item grid. takeProduct
 * puts a looked-up product on a row chosen by CatalogItemFill and switches to the items tab.
 * codeTyped fills a row by itself when a known code is typed into Código of an otherwise empty
 * row. storeGridProducts writes the grid's coded items to the catalogue and reports how many were
 * added and updated. The commands tell failures in a message, while the automatic fill pauses
 * later fills on a lookup failure instead.
 */
#include "ProductFill.h"

#include "Cat44WindowModel.h"
#include "CatalogItemFill.h"
#include "CatalogSession.h"
#include "HostServices.h"
#include "OrvGrade1Model.h"
#include "ProductCatalog.h"
#include "StockColumn.h"

ProductFill::ProductFill(CatalogSession &session, Cat44WindowModel &window, HostServices &host)
    : m_session(session)
    , m_window(window)
    , m_host(host)
{
}

std::optional<int> ProductFill::takeProduct(const QString &codigo)
{
    if (m_session.unavailable())
        return std::nullopt;
    const auto found = m_session.resumeOn(m_session.products().find(codigo));
    if (!found) {
        m_host.message(found.message());
        return std::nullopt;
    }
    // An unknown code returns nullopt without any message.
    if (!found->has_value())
        return std::nullopt;
    OrvGrade1Model &grid = m_window.Grade();
    const int row = CatalogItemFill::rowFor(grid);
    CatalogItemFill::fill(grid, row, **found);
    m_window.setTab(0);
    return row;
}

bool ProductFill::codeTyped(int row, int column)
{
    OrvGrade1Model &grid = m_window.Grade();
    const QString codeColumn = stockColumnName(StockColumn::Codigo);
    // An edit in any other column, a closed catalogue or paused fills leave the row alone.
    if (!m_session.isOpen() || m_session.fillsPaused() || column != grid.BuscaColuna(codeColumn))
        return false;
    const QString code = grid.TextMatrix(row, codeColumn);
    // A blank code is ignored, and a row whose other cells already hold text is never filled over.
    if (code.trimmed().isEmpty() || !CatalogItemFill::rowIsEmpty(grid, row, codeColumn))
        return false;
    const auto found = m_session.products().find(code);
    if (!found)
        m_session.pauseFillsOn(found.failure());
    if (!found || !found->has_value())
        return false;
    CatalogItemFill::fill(grid, row, **found);
    return true;
}

bool ProductFill::storeGridProducts()
{
    if (m_session.unavailable())
        return false;
    const QList<CatalogProduct> products = CatalogItemFill::products(m_window.Grade());
    if (products.isEmpty()) {
        m_host.message(QStringLiteral("Nenhum item com código para gravar no catálogo."));
        return false;
    }
    const auto stored = m_session.resumeOn(m_session.products().store(products));
    if (!stored) {
        m_host.message(stored.message());
        return false;
    }
    // For example, 1 added and 3 updated reads "Catálogo: 1 produto incluído e 3 atualizados."
    m_host.message(QStringLiteral("Catálogo: %1 %2 e %3 %4.")
                       .arg(stored->added)
                       .arg(stored->added == 1 ? QStringLiteral("produto incluído")
                                               : QStringLiteral("produtos incluídos"))
                       .arg(stored->updated)
                       .arg(stored->updated == 1 ? QStringLiteral("atualizado")
                                                 : QStringLiteral("atualizados")));
    return true;
}
