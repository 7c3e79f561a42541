#pragma once

// The databases that every database test runs on, as rows of the same _data() table:
// "sqlite" (a file in a temporary folder, always) and "postgresql" (the server that
// scripts/pg-start.sh starts and names in CAT44_PG_HOST, CAT44_PG_PORT, CAT44_PG_USER,
// CAT44_PG_DB).
//
//     void find_data() { TestDatabases::addRows(); }
//     void find() { CAT44_OPEN_TEST_DATABASE(db); ... db.connection() ... }
//
// Without CAT44_PG_HOST the PostgreSQL rows are skipped; with it, a server that cannot be
// reached fails the test. Each TestDatabase has its own connection name and, on PostgreSQL,
// its own schema (dropped at the end), so that test programs can run at the same time.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVariant>

namespace TestDatabases {

/// Adds the column "driver" and one row per database.
inline void addRows()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << QStringLiteral("QSQLITE");
    QTest::newRow("postgresql") << QStringLiteral("QPSQL");
}

class TestDatabase
{
public:
    explicit TestDatabase(const QString &driver)
        : m_driver(driver)
        , m_name(QStringLiteral("cat44_test_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        if (driver == QLatin1String("QPSQL"))
            openPostgres();
        else
            openSqlite();
    }

    ~TestDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen() && isPostgres() && !m_schema.isEmpty())
                QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isPostgres() const { return m_driver == QLatin1String("QPSQL"); }
    /// Set when the database is not configured here (PostgreSQL outside CI): skip.
    QString skipReason() const { return m_skip; }
    /// Set when the database should be there and is not: fail.
    QString failure() const { return m_failure; }

    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }
    QString connectionName() const { return m_name; }

    /// Runs one statement; false with lastError() on failure.
    bool exec(const QString &sql)
    {
        QSqlQuery query(connection());
        if (query.exec(sql))
            return true;
        m_lastError = query.lastError().text();
        return false;
    }

    /// Inserts rows of values into `table` (one transaction, one prepared statement).
    bool insertRows(
        const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
    {
        QSqlDatabase db = connection();
        QString marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        db.transaction();
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), marks))) {
            m_lastError = query.lastError().text();
            db.rollback();
            return false;
        }
        for (const QVariantList &row : rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                query.bindValue(int(i), row.at(i));
            if (!query.exec()) {
                m_lastError = query.lastError().text();
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }

    /// Counts the rows of a table; -1 when the table cannot be read (for instance it is gone).
    int rowCount(const QString &table)
    {
        QSqlQuery query(connection());
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    QString lastError() const { return m_lastError; }

private:
    void openSqlite()
    {
        if (!m_dir.isValid()) {
            m_failure = QStringLiteral("no temporary folder for the SQLite file");
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("test.sqlite")));
        if (!db.open())
            m_failure = QStringLiteral("SQLite: ") + db.lastError().text();
    }

    void openPostgres()
    {
        const QByteArray host = qgetenv("CAT44_PG_HOST");
        if (host.isEmpty()) {
            m_skip
                = QStringLiteral("PostgreSQL not configured: run eval \"$(scripts/pg-start.sh)\" "
                                 "to set CAT44_PG_HOST and the other CAT44_PG_* variables");
            return;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_failure
                = QStringLiteral("CAT44_PG_HOST is set but the Qt PostgreSQL driver is missing");
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(QString::fromLocal8Bit(host));
        db.setPort(qEnvironmentVariableIntValue("CAT44_PG_PORT")
                ? qEnvironmentVariableIntValue("CAT44_PG_PORT")
                : 5432);
        db.setUserName(qEnvironmentVariable("CAT44_PG_USER", QStringLiteral("postgres")));
        db.setDatabaseName(qEnvironmentVariable("CAT44_PG_DB", QStringLiteral("cat44_test")));
        if (!db.open()) {
            m_failure = QStringLiteral("CAT44_PG_HOST is set but PostgreSQL cannot be reached: ")
                + db.lastError().text();
            return;
        }
        // A schema of its own keeps this test's tables apart from every other running test.
        m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!exec(QStringLiteral("SET client_min_messages TO warning"))
            || !exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema))
            || !exec(QStringLiteral("SET search_path TO %1").arg(m_schema))) {
            m_failure = QStringLiteral("PostgreSQL: ") + m_lastError;
            m_schema.clear();
        }
    }

    QString m_driver;
    QString m_name;
    QString m_schema;
    QTemporaryDir m_dir;
    QString m_skip;
    QString m_failure;
    QString m_lastError;
};

} // namespace TestDatabases

/// Opens `var`, a TestDatabases::TestDatabase of `driverName`; skips or fails the test
/// function as the database's state says.
#define CAT44_OPEN_TEST_DATABASE_OF(var, driverName)                                               \
    TestDatabases::TestDatabase var(driverName);                                                   \
    if (!var.skipReason().isEmpty())                                                               \
        QSKIP(qPrintable(var.skipReason()));                                                       \
    if (!var.failure().isEmpty())                                                                  \
    QFAIL(qPrintable(var.failure()))

/// The same with the "driver" of the current row.
#define CAT44_OPEN_TEST_DATABASE(var)                                                              \
    QFETCH(QString, driver);                                                                       \
    CAT44_OPEN_TEST_DATABASE_OF(var, driver)
