#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>

/// Small helpers shared by the catalogue's statements.
namespace CatalogSql {

inline bool isPostgres(const QSqlDatabase &db)
{
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

/// The driver's text of a failure (in English, from the database), for a message's details.
inline QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("erro desconhecido") : text;
}

} // namespace CatalogSql
