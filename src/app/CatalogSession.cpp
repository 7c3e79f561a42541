/*
 * Holds the open catalogue's ProductCatalog and FirmRegistry, which use() builds on one database
 * and close() drops. It also keeps the last failure's text and a flag that pauses the typing fills
 * after a lost connection. failed() and unavailable() turn that state into a status-bar note or a
 * message for a command.
 */
#include "CatalogSession.h"

#include "CatalogConnection.h"
#include "FirmRegistry.h"
#include "HostServices.h"
#include "ProductCatalog.h"

namespace {

QString noCatalogueNote(const QString &why)
{
    return QStringLiteral("Sem catálogo de produtos: %1").arg(why);
}

} // namespace

CatalogSession::CatalogSession(HostServices &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CatalogSession::~CatalogSession() = default;

void CatalogSession::use(const QSqlDatabase &db)
{
    // A new catalogue resumes the fills and clears the old failure before opened is emitted.
    m_fillsPaused = false;
    m_products = std::make_unique<ProductCatalog>(db);
    m_firms = std::make_unique<FirmRegistry>(db);
    m_failure.clear();
    Q_EMIT opened(db);
}

void CatalogSession::close()
{
    m_firms.reset();
    m_products.reset();
    Q_EMIT closed();
}

void CatalogSession::failed(const QString &why)
{
    m_failure = why;
    // With a catalogue already open, only m_failure changes and no note is emitted.
    if (!isOpen())
        Q_EMIT note(noCatalogueNote(why));
}

bool CatalogSession::unavailable()
{
    if (isOpen())
        return false;
    // An opening under way takes precedence over a failure stored earlier.
    if (m_connecting) {
        m_host.message(stillOpeningMessage());
        return true;
    }
    m_host.message(
        m_failure.isEmpty() ? QStringLiteral("Não há catálogo de produtos aberto.") : m_failure);
    return true;
}

void CatalogSession::pauseFillsOn(const Failure &failure)
{
    // Any failure other than a lost connection leaves the fills running.
    if (!CatalogConnection::isLost(failure))
        return;
    m_fillsPaused = true;
    Q_EMIT note(noCatalogueNote(failure.message));
}

QString CatalogSession::stillOpeningMessage()
{
    return QStringLiteral(
        "O catálogo de produtos ainda está sendo aberto: tente de novo em alguns segundos.");
}
