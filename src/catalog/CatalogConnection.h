#pragma once

#include "Result.h"

#include <QSqlDatabase>

/// The open connection of a catalogue, and what to do when it is lost: a server restarted, a
/// network cut, a session ended by the administrator. An operation that fails on a
/// connection that no longer answers is run once more on a new connection; when none can be
/// made, the failure says so, and the caller keeps its data for a later try.
class CatalogConnection
{
public:
    explicit CatalogConnection(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    QSqlDatabase &db() { return m_db; }
    const QSqlDatabase &db() const { return m_db; }

    /// Runs `operation` (which returns a Result and changes nothing unless it succeeds);
    /// when it fails because the connection is gone, reconnects and runs it once more.
    template <typename Operation> auto run(Operation operation) -> decltype(operation())
    {
        using R = decltype(operation());
        R result = operation();
        if (result || answers())
            return result;
        if (const Result<void> back = reconnect(); !back)
            return R::fail(back.message(), LostSource);
        return operation();
    }

    /// Whether the database answers a trivial statement now.
    bool answers() const;
    /// Closes and opens the connection again; the failure's text is the message to show.
    Result<void> reconnect();

    /// "A conexão com o catálogo foi perdida e não pôde ser refeita: ...".
    static QString lostMessage(const QString &why);
    /// Whether a failure is the lost connection (its source says so).
    static bool isLost(const Failure &failure) { return failure.source == LostSource; }
    static inline const QString LostSource = QStringLiteral("conexao");

private:
    QSqlDatabase m_db;
};
