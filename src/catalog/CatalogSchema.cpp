/*
 * Finds which catalogue version a database holds and brings it to CurrentVersion. versionOf()
 * reads catalogo_versao. Without that table, it probes for the version-1 produto columns, and
 * failing that counts the tables to tell an empty database from a foreign one. prepare() turns the
 * number into nothing to do, a refusal, or a change run by inTransaction(): createTables() for an
 * empty database, upgradeFromSample() for version 1. All probes run before the transaction opens.
 */
#include "CatalogSchema.h"

#include "CatalogProduct.h"
#include "CatalogSql.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace {

Result<void> failed(const QSqlQuery &query)
{
    return Result<void>::fail(CatalogSql::errorText(query.lastError()));
}

/// Whether a statement runs (a probe: its failure says the table or column is not there).
/// On PostgreSQL a failed statement spoils the transaction around it: probes run outside one.
bool runs(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

Result<void> exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return failed(query);
    return {};
}

/// Counts the tables a catalogue would live among (the schema searched first on PostgreSQL).
Result<int> tableCount(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // On PostgreSQL only tables in current_schema() count, so tables in other schemas do not make
    // the database foreign. On SQLite every table in the file counts.
    const QString sql = CatalogSql::isPostgres(db)
        ? QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()")
        : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    // A statement that fails or returns no row is a failure, not a count of zero.
    if (!query.exec(sql) || !query.next())
        return Result<int>::fail(CatalogSql::errorText(query.lastError()));
    return query.value(0).toInt();
}

Result<void> createTables(QSqlDatabase &db)
{
    const bool postgres = CatalogSql::isPostgres(db);
    // SQLite serves LIKE 'start%' from an index of a NOCASE column; PostgreSQL from an index
    // with the pattern operators. The search columns hold upper-case copies of the texts.
    const QString searchColumn = postgres ? QStringLiteral("VARCHAR NOT NULL")
                                          : QStringLiteral("VARCHAR NOT NULL COLLATE NOCASE");
    const QString searchIndex = postgres ? QStringLiteral("descricao_busca varchar_pattern_ops")
                                         : QStringLiteral("descricao_busca");
    // Each table is created before the index on it. The version row is written only after every
    // statement here succeeded.
    const QString statements[] = {
        QStringLiteral("CREATE TABLE catalogo_versao (versao INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE produto ("
                       "codigo VARCHAR NOT NULL PRIMARY KEY, "
                       "codigo_busca VARCHAR NOT NULL, "
                       "descricao VARCHAR NOT NULL, "
                       "descricao_busca %1, "
                       "unidade VARCHAR(3) NOT NULL, "
                       "tipo VARCHAR(3) NOT NULL, "
                       "unitario VARCHAR(24) NOT NULL, "
                       "icms VARCHAR(24) NOT NULL, "
                       "iva_st VARCHAR(24) NOT NULL, "
                       "preco_final VARCHAR(24) NOT NULL, "
                       "alterado_em VARCHAR(32) NOT NULL, "
                       "versao INTEGER NOT NULL)")
            .arg(searchColumn),
        QStringLiteral("CREATE INDEX produto_codigo_busca ON produto (codigo_busca)"),
        QStringLiteral("CREATE INDEX produto_descricao_busca ON produto (%1)").arg(searchIndex),
        QStringLiteral("CREATE TABLE estabelecimento ("
                       "cnpj VARCHAR(14) NOT NULL PRIMARY KEY, "
                       "inscricao VARCHAR NOT NULL, "
                       "nome VARCHAR NOT NULL, "
                       "arquivo VARCHAR NOT NULL, "
                       "gravado_em VARCHAR(32) NOT NULL)"),
    };
    // Stops at the first failure; the surrounding transaction in prepare() then rolls back.
    for (const QString &sql : statements) {
        if (Result<void> done = exec(db, sql); !done)
            return done;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO catalogo_versao (versao) VALUES (?)"));
    // The row holds CurrentVersion, so a later versionOf() returns it and prepare() does nothing.
    insert.addBindValue(CatalogSchema::CurrentVersion);
    if (!insert.exec())
        return failed(insert);
    return {};
}

/// Version 1: produto (codigo INTEGER, descricao, unidade, unitario REAL, icms REAL). Its
/// rows are read, the table renamed aside, the new tables made and the rows written back
/// with exact decimal texts (a REAL 4.79 is the decimal 4.79 it was typed as).
Result<void> upgradeFromSample(QSqlDatabase &db)
{
    // All version-1 rows are read into memory first, because the table is renamed and rebuilt
    // before they are written back.
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.exec(
            QStringLiteral("SELECT codigo, descricao, unidade, unitario, icms FROM produto")))
        return failed(read);
    QList<CatalogProduct> products;
    // One timestamp serves every upgraded row.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    while (read.next()) {
        CatalogProduct product;
        // codigo was an INTEGER column; it is read back as text.
        product.codigo = read.value(0).toString().trimmed();
        product.descricao = read.value(1).toString();
        product.unidade = read.value(2).toString().trimmed();
        product.tipo = QStringLiteral("0");
        // A REAL comes back as a double: its shortest text is the decimal that was typed.
        product.unitario = CatalogProduct::storedNumber(read.value(3).toString());
        product.icms = CatalogProduct::storedNumber(read.value(4).toString());
        product.ivaSt = QStringLiteral("0.00");
        product.precoFinal = QStringLiteral("0.00");
        product.changedAt = now;
        // Version 1 is what a freshly inserted row gets.
        product.version = 1;
        // A bad row stops the upgrade before the rename, so the old table is still untouched.
        if (product.unidade.size() > 3 || product.unitario.isEmpty() || product.icms.isEmpty())
            return Result<void>::fail(
                QStringLiteral("o produto %1 tem uma unidade de mais de 3 letras ou um valor que "
                               "não é número, e o catálogo não foi atualizado")
                    .arg(product.codigo));
        products << product;
    }
    // Releases the result set before the table it read is renamed.
    read.finish();
    // Renaming frees the name produto for createTables(). The old rows stay in produto_v1 until
    // all of them are written back.
    if (Result<void> done = exec(db, QStringLiteral("ALTER TABLE produto RENAME TO produto_v1"));
        !done)
        return done;
    if (Result<void> done = createTables(db); !done)
        return done;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO produto (codigo, codigo_busca, descricao, descricao_busca, unidade, tipo, "
        "unitario, icms, iva_st, preco_final, alterado_em, versao) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Each row binds positions 0 to 11 in the INSERT's column order, with both search columns
    // filled.
    for (const CatalogProduct &p : std::as_const(products)) {
        const QVariantList values { p.codigo, CatalogProduct::searchKey(p.codigo), p.descricao,
            CatalogProduct::searchKey(p.descricao), p.unidade, p.tipo, p.unitario, p.icms, p.ivaSt,
            p.precoFinal, p.changedAt, p.version };
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec())
            return failed(insert);
    }
    // The old table is dropped last, inside the same transaction as the rest.
    return exec(db, QStringLiteral("DROP TABLE produto_v1"));
}

/// Runs `change` in one transaction: all of it, or nothing.
template <typename Change> Result<void> inTransaction(QSqlDatabase &db, Change change)
{
    if (!db.transaction())
        return Result<void>::fail(CatalogSql::errorText(db.lastError()));
    Result<void> done = change();
    if (!done) {
        // A failed change is rolled back, and the change's own message is returned.
        db.rollback();
        return done;
    }
    if (!db.commit()) {
        // The commit's error text is read before rollback, which could replace lastError.
        const QString why = CatalogSql::errorText(db.lastError());
        db.rollback();
        return Result<void>::fail(why);
    }
    return {};
}

} // namespace

Result<int> CatalogSchema::versionOf(const QSqlDatabase &db)
{
    {
        // The block ends this query before the probes run. If the table exists but holds no row,
        // the result is -1: not a catalogue.
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT versao FROM catalogo_versao"))) {
            if (!query.next())
                return -1;
            return query.value(0).toInt();
        }
    }
    // WHERE 1 = 0 returns no rows; only whether the five columns exist matters.
    if (runs(db,
            QStringLiteral("SELECT codigo, descricao, unidade, unitario, icms FROM produto "
                           "WHERE 1 = 0")))
        return 1;
    const Result<int> tables = tableCount(db);
    if (!tables)
        return tables;
    // No tables gives 0 (empty); any table that is not a catalogue gives -1.
    return *tables == 0 ? 0 : -1;
}

Result<void> CatalogSchema::prepare(QSqlDatabase &db)
{
    const Result<int> version = versionOf(db);
    if (!version)
        return Result<void>::fail(
            QStringLiteral("o banco de dados não pôde ser lido (%1)").arg(version.message()));
    // A catalogue already at the current version is left as it is.
    if (*version == CurrentVersion)
        return {};
    if (*version < 0)
        return Result<void>::fail(QStringLiteral(
            "o banco de dados não é um catálogo do cat44 (ele tem outras tabelas e nenhuma "
            "tabela catalogo_versao); nada foi alterado nele"));
    if (*version > CurrentVersion)
        return Result<void>::fail(
            QStringLiteral("o catálogo é da versão %1, mais nova que a deste programa (%2); "
                           "nada foi alterado nele")
                .arg(*version)
                .arg(CurrentVersion));
    // With CurrentVersion 2, only versions 0 and 1 get this far.
    const Result<void> done = inTransaction(db, [&db, &version]() -> Result<void> {
        if (*version == 0)
            return createTables(db);
        return upgradeFromSample(db);
    });
    if (!done)
        return Result<void>::fail(
            QStringLiteral("o catálogo não pôde ser criado ou atualizado (%1)")
                .arg(done.message()));
    return {};
}
