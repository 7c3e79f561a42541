#pragma once

#include "Result.h"

#include <QSqlDatabase>

/// The catalogue's tables and their version, kept in the database itself (table
/// catalogo_versao). Opening a database brings it to the current version:
///
/// - an empty database gets the tables;
/// - an older catalogue is upgraded in one transaction, its products kept: version 1 is the
///   sample catalogue of the first releases (a table produto with an integer codigo and
///   REAL-valued unitario and icms, no version table);
/// - a catalogue of a newer program, and a database that holds other tables but no
///   catalogue, are refused with a message, and nothing in them is changed.
///
/// The statements are the same on SQLite and PostgreSQL but for the index of the description
/// search, which each makes usable by its LIKE 'start%' in its own way.
namespace CatalogSchema {

inline constexpr int CurrentVersion = 2;

/// Creates or upgrades; fails with a Portuguese reason (without the database's name).
Result<void> prepare(QSqlDatabase &db);
/// The version found: 0 for an empty database, -1 for one that is not a catalogue; fails
/// when the database cannot be read.
Result<int> versionOf(const QSqlDatabase &db);

} // namespace CatalogSchema
