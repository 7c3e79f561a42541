/*
 * Stores and reads firms in table estabelecimento, keyed by the 14-character form plainCnpj()
 * gives. Each call runs its statements through CatalogConnection::run and uses the connection's
 * db() inside. remember() writes by update-then-insert in one transaction. find() and all() read
 * rows through firmOf() in the column order of Columns.
 */
#include "FirmRegistry.h"

#include "CatalogSql.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

template <typename T> Result<T> failedQuery(const QSqlQuery &query)
{
    return Result<T>::fail(
        QStringLiteral("Falha no catálogo: %1").arg(CatalogSql::errorText(query.lastError())));
}

CatalogFirm firmOf(const QSqlQuery &query)
{
    // The positions follow Columns: cnpj, inscricao, nome, arquivo, gravado_em.
    return CatalogFirm { query.value(0).toString(), query.value(1).toString(),
        query.value(2).toString(), query.value(3).toString(), query.value(4).toString() };
}

const QString Columns = QStringLiteral("cnpj, inscricao, nome, arquivo, gravado_em");

} // namespace

FirmRegistry::FirmRegistry(QSqlDatabase db)
    : m_connection(std::move(db))
{
}

QString FirmRegistry::plainCnpj(const QString &text)
{
    QString plain;
    for (QChar c : text) {
        // Only ASCII letters and digits are kept, in upper case; punctuation, spaces and accented
        // letters are dropped. "12.abc.345/01de-35" gives "12ABC34501DE35".
        if (c.isLetterOrNumber() && c.unicode() < 128)
            plain += c.toUpper();
    }
    return plain;
}

Result<void> FirmRegistry::remember(const CatalogFirm &firm)
{
    const QString cnpj = plainCnpj(firm.cnpj);
    // The length is checked after stripping. The message shows the CNPJ as it was typed.
    if (cnpj.size() != 14)
        return Result<void>::fail(
            QStringLiteral("O CNPJ %1 não tem 14 caracteres e o estabelecimento não foi guardado.")
                .arg(firm.cnpj));
    return m_connection.run([&]() -> Result<void> {
        QSqlDatabase &db = m_connection.db();
        if (!db.transaction())
            return Result<void>::fail(CatalogSql::errorText(db.lastError()));
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE estabelecimento SET inscricao = ?, nome = ?, "
                                     "arquivo = ?, gravado_em = ? WHERE cnpj = ?"));
        // One list of values serves both statements, because the INSERT below also puts cnpj last.
        // The row is keyed by the plain CNPJ.
        const QVariantList values { firm.inscricao, firm.nome, firm.lastFile, firm.writtenAt,
            cnpj };
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        bool done = query.exec();
        // An UPDATE that touched no row means no firm of that CNPJ exists yet, so one is inserted.
        if (done && query.numRowsAffected() == 0) {
            query.prepare(QStringLiteral("INSERT INTO estabelecimento (inscricao, nome, arquivo, "
                                         "gravado_em, cnpj) VALUES (?, ?, ?, ?, ?)"));
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            done = query.exec();
        }
        // A failed statement and a failed commit both roll back.
        if (!done || !db.commit()) {
            const Result<void> failure = failedQuery<void>(query);
            db.rollback();
            return failure;
        }
        return {};
    });
}

Result<std::optional<CatalogFirm>> FirmRegistry::find(const QString &cnpj)
{
    // The plain form is searched, so "12.345.678/0001-90" finds the row stored as
    // "12345678000190".
    const QString plain = plainCnpj(cnpj);
    return m_connection.run([&]() -> Result<std::optional<CatalogFirm>> {
        QSqlQuery query(m_connection.db());
        query.prepare(QStringLiteral("SELECT %1 FROM estabelecimento WHERE cnpj = ?").arg(Columns));
        query.addBindValue(plain);
        if (!query.exec())
            return failedQuery<std::optional<CatalogFirm>>(query);
        if (!query.next())
            return std::optional<CatalogFirm>();
        return std::optional<CatalogFirm>(firmOf(query));
    });
}

Result<QList<CatalogFirm>> FirmRegistry::all()
{
    return m_connection.run([&]() -> Result<QList<CatalogFirm>> {
        QSqlQuery query(m_connection.db());
        query.setForwardOnly(true);
        // Ordered by name, with the CNPJ breaking ties between equal names.
        if (!query.exec(
                QStringLiteral("SELECT %1 FROM estabelecimento ORDER BY nome, cnpj").arg(Columns)))
            return failedQuery<QList<CatalogFirm>>(query);
        QList<CatalogFirm> firms;
        while (query.next())
            firms << firmOf(query);
        return firms;
    });
}
