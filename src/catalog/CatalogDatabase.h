#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

/// The product catalogue's database: an SQLite file in the program's data folder, created
/// with a small sample catalogue on first use, or a PostgreSQL database named by a connection
/// URL ("postgresql://user@host:port/db"). Opening it creates or upgrades its tables
/// (CatalogSchema); a database that is not a catalogue is refused.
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
        /// The default file, whose path is found when it is opened: the program's data
        /// folder is known only once the application has its name.
        bool defaultFile = false;
        QString path; ///< SQLite: the file (empty for the default one until it is opened)
        QString host;
        int port = 5432;
        QString user;
        QString password;
        QString database;
        /// How long a server may take to answer a connection, seconds.
        int connectTimeout = 5;
        /// For messages: the file, or the URL without its password.
        QString description() const;
    };

    /// The SQLite file of the default catalogue, in the application's data folder.
    static QString defaultPath();
    /// Where the first releases kept it: the shared data folder itself, because the path was
    /// taken before the application had its name. Opening the default catalogue moves a
    /// catalogue found there to defaultPath().
    static QString legacyDefaultPath();
    /// Reads a connection text: empty for the default file, "postgresql://..." (or
    /// "postgres://...") for a server, anything else a path of an SQLite file that must exist.
    static Result<Target> parse(const QString &connection);
    /// Opens the database, creating the default file with its sample when it is missing, and
    /// brings its tables to the current version; the connection is registered under
    /// `connectionName` (and closed again on failure). Fails with a Portuguese message when
    /// the database cannot be reached or is not a catalogue.
    static Result<QSqlDatabase> open(const Target &target, const QString &connectionName);
    /// Creates the catalogue's tables in an empty database and puts the sample products in.
    static Result<void> createSample(QSqlDatabase &db);
};
