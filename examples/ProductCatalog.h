#pragma once

#include <QSqlDatabase>
#include <QString>

/// The example's SQLite file: a table Produtos (Codigo, Descricao, Preco) with a few rows,
/// created when the file is new.
namespace ProductCatalog {
/// Opens (and fills when empty) the file under the connection name given; an invalid
/// database and the reason on stderr when it cannot.
QSqlDatabase open(const QString &path, const QString &connectionName);
} // namespace ProductCatalog
