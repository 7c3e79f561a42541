/*
 * Probes, reopens and words the loss of the catalogue connection that CatalogConnection::run
 * relies on.
 */
#include "CatalogConnection.h"

#include <QSqlQuery>

bool CatalogConnection::answers() const
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    // Both exec and next must succeed, so a statement that runs but yields no row counts as no
    // answer.
    return query.exec(QStringLiteral("SELECT 1")) && query.next();
}

Result<void> CatalogConnection::reconnect()
{
    // Closed first so that open starts a fresh session.
    m_db.close();
    if (!m_db.open())
        return Result<void>::fail(
            lostMessage(QStringLiteral("o servidor não respondeu ou recusou a conexão")));
    return {};
}

QString CatalogConnection::lostMessage(const QString &why)
{
    return QStringLiteral("A conexão com o catálogo foi perdida e não pôde ser refeita: %1. "
                          "Nada foi perdido nesta janela: tente de novo mais tarde.")
        .arg(why);
}
