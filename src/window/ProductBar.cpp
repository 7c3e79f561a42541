/*
 * Builds a fixed "Produto" toolbar holding an OrvBusca1 lookup configured with frmCatalogo's
 * lookup settings. It connects the lookup to the catalogue session's database while the session is
 * open, and after each AposLeitura passes the CODIGO field to the callback when that field is not
 * empty.
 */
#include "ProductBar.h"

#include "CatalogSession.h"
#include "OrvBusca1.h"
#include "ProductCatalog.h"
#include "PropertyBag.h"
#include "VariantText.h"
#include "frmCatalogo.h"

#include <QLabel>
#include <QLineEdit>

ProductBar::ProductBar(CatalogSession &session, HostServices &host,
    std::function<void(const QString &codigo)> take, QWidget *parent)
    : QToolBar(QStringLiteral("Produto"), parent)
{
    setObjectName(QStringLiteral("barraProduto"));
    setMovable(false);
    auto *label = new QLabel(QStringLiteral(" Produto (F4): "), this);
    addWidget(label);
    m_produto = new OrvBusca1(this, &host);
    m_produto->setObjectName(QStringLiteral("Produto"));
    m_produto->ReadProperties(PropertyBag::fromJson(frmCatalogo::lookupSettings()));
    m_produto->setToolTip(m_produto->ToolTipText());
    m_produto->setFixedSize(560, 24);
    addWidget(m_produto);
    // The buddy is the lookup's inner text box, so the label's shortcut puts the focus where the
    // clerk types.
    label->setBuddy(m_produto->Text1());
    // A session already open is connected here; later openings go through the opened signal, and a
    // closing only disables the lookup.
    if (session.isOpen())
        m_produto->Conectar(session.products().connection());
    m_produto->setEnabled(session.isOpen());
    connect(&session, &CatalogSession::opened, this, [this](const QSqlDatabase &db) {
        m_produto->Conectar(db);
        m_produto->setEnabled(true);
    });
    connect(&session, &CatalogSession::closed, this, [this] { m_produto->setEnabled(false); });
    connect(
        m_produto, &OrvBusca1::AposLeitura, this,
        [this, take = std::move(take)] {
            const QString code = VariantText::text(m_produto->Fields(QStringLiteral("CODIGO")));
            // A read that leaves CODIGO empty hands nothing to the callback.
            if (!code.isEmpty())
                take(code);
        },
        Qt::DirectConnection);
}
