#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

/// The product catalogue's database: an SQLite file in the user's data folder, created with a
/// small sample catalogue on first use, or a PostgreSQL database named by a connection URL
/// ("postgresql://user@host:port/db"), whose table produto has the same columns: codigo,
/// descricao, unidade, unitario, icms.
///
/// A password in the URL is used to connect and never shown: every text here names the
/// database without it.
class CatalogDatabase
{
public:
    /// Where a connection text points, parsed; nothing is opened.
    struct Target
    {
        bool postgres = false;
        QString path; ///< SQLite: the file
        QString host;
        int port = 5432;
        QString user;
        QString password;
        QString database;
        /// For messages: the file, or the URL without its password.
        QString description() const;
    };

    /// The SQLite file of the default catalogue.
    static QString defaultPath();
    /// Reads a connection text: empty for the default file, "postgresql://..." (or
    /// "postgres://...") for a server, anything else a path of an SQLite file that must exist.
    static Result<Target> parse(const QString &connection);
    /// Opens the database, creating the default file with its sample when it is missing; the
    /// connection is registered under `connectionName`. Fails with a Portuguese message when
    /// the database cannot be reached or has no table produto.
    static Result<QSqlDatabase> open(const Target &target, const QString &connectionName);
    /// Creates the table produto with the sample catalogue (in one transaction).
    static Result<void> createSample(QSqlDatabase &db);
};
