#pragma once

// A second connection to the database of a TestDatabase, as a second clerk on the same
// catalogue has: the same SQLite file, or the same PostgreSQL database and schema (given in
// the connection's options, so that a reconnection finds the schema again).

#include "../sql/TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace CatalogTestConnections {

inline QString currentSchema(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT current_schema()")) || !query.next())
        return {};
    return query.value(0).toString();
}

/// Opens another connection to the database of `test` under a new name; the caller removes
/// it (see Second).
inline QSqlDatabase openAnother(TestDatabases::TestDatabase &test, const QString &name)
{
    const QSqlDatabase first = test.connection();
    QSqlDatabase db = QSqlDatabase::addDatabase(first.driverName(), name);
    db.setDatabaseName(first.databaseName());
    if (test.isPostgres()) {
        db.setHostName(first.hostName());
        db.setPort(first.port());
        db.setUserName(first.userName());
        db.setConnectOptions(QStringLiteral("options=-csearch_path=") + currentSchema(first));
    }
    db.open();
    return db;
}

/// Ends the PostgreSQL session of `clerk` from `admin`'s, as a server that drops a client
/// does; false when it could not.
inline bool endSession(const QSqlDatabase &clerk, const QSqlDatabase &admin)
{
    QSqlQuery pid(clerk);
    if (!pid.exec(QStringLiteral("SELECT pg_backend_pid()")) || !pid.next())
        return false;
    QSqlQuery kill(admin);
    kill.prepare(QStringLiteral("SELECT pg_terminate_backend(?)"));
    kill.addBindValue(pid.value(0).toInt());
    return kill.exec();
}

/// A second connection, removed at the end of the scope.
class Second
{
public:
    explicit Second(TestDatabases::TestDatabase &test)
        : m_name(QStringLiteral("second_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        openAnother(test, m_name);
    }
    ~Second()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Second(const Second &) = delete;
    Second &operator=(const Second &) = delete;

    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace CatalogTestConnections
