/*
 * Reads and writes the produto table. Each public call wraps a matching *Now method in
 * CatalogConnection::run; the *Now methods use m_connection.db() directly, and saveNow() and
 * removeNow() use findNow() and conflict() for their checks. Writes pass checked() first, which
 * normalises tipo and the four numbers to their stored form. save() and remove() use the row's
 * versao to refuse a change made from a stale copy. store() upserts a whole list in one
 * transaction without checking versions. Every write also fills codigo_busca and descricao_busca
 * with searchKey() copies.
 */
#include "ProductCatalog.h"

#include "CatalogSql.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const QString Columns = QStringLiteral(
    "codigo, descricao, unidade, tipo, unitario, icms, iva_st, preco_final, alterado_em, versao");

CatalogProduct productOf(const QSqlQuery &query)
{
    // The positions follow Columns.
    CatalogProduct p;
    p.codigo = query.value(0).toString();
    p.descricao = query.value(1).toString();
    p.unidade = query.value(2).toString();
    p.tipo = query.value(3).toString();
    p.unitario = query.value(4).toString();
    p.icms = query.value(5).toString();
    p.ivaSt = query.value(6).toString();
    p.precoFinal = query.value(7).toString();
    p.changedAt = query.value(8).toString();
    p.version = query.value(9).toInt();
    return p;
}

template <typename T> Result<T> failedQuery(const QSqlQuery &query)
{
    return Result<T>::fail(
        QStringLiteral("Falha no catálogo: %1").arg(CatalogSql::errorText(query.lastError())));
}

template <typename T> Result<T> failedDb(const QSqlDatabase &db)
{
    return Result<T>::fail(
        QStringLiteral("Falha no catálogo: %1").arg(CatalogSql::errorText(db.lastError())));
}

Result<QList<CatalogProduct>> readAll(QSqlQuery &query)
{
    if (!query.exec())
        return failedQuery<QList<CatalogProduct>>(query);
    QList<CatalogProduct> products;
    while (query.next())
        products << productOf(query);
    return products;
}

// An empty text passes. checked() turns a blank tipo into "0" before testing it.
bool digitsOnly(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

/// Binds a product's values in the order of the INSERT and the UPDATE below.
void bindValues(QSqlQuery &query, const CatalogProduct &p, const QString &changedAt)
{
    // Binds positions 0 to 9. The caller binds codigo at 10, and for a versioned update the
    // version at 11.
    const QVariantList values { CatalogProduct::searchKey(p.codigo), p.descricao,
        CatalogProduct::searchKey(p.descricao), p.unidade, p.tipo, p.unitario, p.icms, p.ivaSt,
        p.precoFinal, changedAt };
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
}

// codigo comes after the shared columns, so bindValues() fits both statements. A new row starts at
// versao 1.
const QString InsertSql = QStringLiteral(
    "INSERT INTO produto (codigo_busca, descricao, descricao_busca, unidade, tipo, unitario, "
    "icms, iva_st, preco_final, alterado_em, codigo, versao) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
// Every update increments versao. saveNow() adds " AND versao = ?"; store() uses the statement as
// it is.
const QString UpdateSql = QStringLiteral(
    "UPDATE produto SET codigo_busca = ?, descricao = ?, descricao_busca = ?, unidade = ?, "
    "tipo = ?, unitario = ?, icms = ?, iva_st = ?, preco_final = ?, alterado_em = ?, "
    "versao = versao + 1 WHERE codigo = ?");

} // namespace

ProductCatalog::ProductCatalog(QSqlDatabase db)
    : m_connection(std::move(db))
{
}

Result<CatalogProduct> ProductCatalog::checked(const CatalogProduct &product)
{
    // Works on a copy and returns it normalised; the argument is left unchanged.
    CatalogProduct p = product;
    const auto refuse = [&p](const QString &why) {
        return Result<CatalogProduct>::fail(
            QStringLiteral("O produto %1 não foi gravado: %2.").arg(p.codigo, why));
    };
    // A blank code gets its own message, since refuse() names the code.
    if (p.codigo.trimmed().isEmpty())
        return Result<CatalogProduct>::fail(
            QStringLiteral("Um produto sem código não pode ser gravado no catálogo."));
    // The unit's length is checked as typed, spaces included.
    if (p.unidade.size() > 3)
        return refuse(QStringLiteral("a unidade tem mais de 3 caracteres"));
    p.tipo = p.tipo.trimmed();
    // A blank tipo becomes "0"; "12a" or "1234" is refused.
    if (p.tipo.isEmpty())
        p.tipo = QStringLiteral("0");
    if (p.tipo.size() > 3 || !digitsOnly(p.tipo))
        return refuse(QStringLiteral("o tipo deve ser um número inteiro de até 3 dígitos"));
    const std::pair<QString *, const char *> numbers[] = { { &p.unitario, "Vlr.Unitário" },
        { &p.icms, "%ICMS" }, { &p.ivaSt, "IVA-ST" }, { &p.precoFinal, "Preço final" } };
    for (const auto &[value, name] : numbers) {
        // "1.234,56" becomes "1234.56" and a blank field becomes "0.00". A text such as "abc" is
        // refused, with the field's name in the message.
        const QString stored = CatalogProduct::storedNumber(*value);
        if (stored.isEmpty())
            return refuse(
                QStringLiteral("%1 não é um número (\"%2\")").arg(QString::fromUtf8(name), *value));
        *value = stored;
    }
    return p;
}

QString ProductCatalog::describe(const CatalogProduct &p)
{
    // The fields are separated by \r, and the numbers are shown in the grid's form.
    return QStringLiteral("Descrição: %1\rUnd.: %2\rTipo: %3\rVlr.Unitário: %4\r%ICMS: %5\r"
                          "IVA-ST: %6\rPreço final: %7")
        .arg(p.descricao, p.unidade, p.tipo, CatalogProduct::displayNumber(p.unitario),
            CatalogProduct::displayNumber(p.icms), CatalogProduct::displayNumber(p.ivaSt),
            CatalogProduct::displayNumber(p.precoFinal));
}

Result<std::optional<CatalogProduct>> ProductCatalog::find(const QString &codigo)
{
    return m_connection.run([&] { return findNow(codigo); });
}

Result<std::optional<CatalogProduct>> ProductCatalog::findNow(const QString &codigo)
{
    // Runs without wrapping, for use by saveNow(), conflict() and removeNow().
    QSqlQuery query(m_connection.db());
    query.prepare(QStringLiteral("SELECT %1 FROM produto WHERE codigo = ?").arg(Columns));
    query.addBindValue(codigo);
    if (!query.exec())
        return failedQuery<std::optional<CatalogProduct>>(query);
    if (!query.next())
        return std::optional<CatalogProduct>();
    return std::optional<CatalogProduct>(productOf(query));
}

Result<QList<CatalogProduct>> ProductCatalog::all()
{
    return m_connection.run([&] {
        QSqlQuery query(m_connection.db());
        query.setForwardOnly(true);
        // Shorter codes first: numeric codes then read in their natural order (2 before 10).
        query.prepare(
            QStringLiteral("SELECT %1 FROM produto ORDER BY LENGTH(codigo), codigo").arg(Columns));
        return readAll(query);
    });
}

Result<QList<CatalogProduct>> ProductCatalog::withDescriptionStart(const QString &start)
{
    return m_connection.run([&] {
        QSqlQuery query(m_connection.db());
        query.setForwardOnly(true);
        // The wildcards of LIKE typed in the text are searched for as themselves.
        QString pattern = CatalogProduct::searchKey(start);
        // The backslash is escaped first; otherwise the backslashes added for % and _ would be
        // doubled. "50%" becomes "50\%", and the search is then for "50\%%".
        pattern.replace(u'\\', QStringLiteral("\\\\"));
        pattern.replace(u'%', QStringLiteral("\\%"));
        pattern.replace(u'_', QStringLiteral("\\_"));
        query.prepare(QStringLiteral("SELECT %1 FROM produto WHERE descricao_busca LIKE ? "
                                     "ESCAPE '\\' ORDER BY descricao_busca, codigo")
                          .arg(Columns));
        // The trailing % makes the search a prefix match.
        query.addBindValue(QString(pattern + u'%'));
        return readAll(query);
    });
}

// Always returns a failure. Its message depends on the row as it is now: deleted, already present
// for a new product, or changed since it was read. The code is passed along with each message.
Result<void> ProductCatalog::conflict(const CatalogProduct &mine)
{
    const Result<std::optional<CatalogProduct>> stored = findNow(mine.codigo);
    if (!stored)
        return Result<void>::fail(stored.message());
    if (!stored->has_value())
        return Result<void>::fail(
            QStringLiteral("O produto %1 foi excluído do catálogo por outra pessoa depois que "
                           "foi aberto aqui; esta alteração não foi gravada.")
                .arg(mine.codigo),
            mine.codigo);
    // Version 0 means the caller was adding a product whose code is taken.
    if (mine.version == 0)
        return Result<void>::fail(
            QStringLiteral("O produto %1 já existe no catálogo e não foi gravado de novo. "
                           "No catálogo ele está assim:\r%2")
                .arg(mine.codigo, describe(**stored)),
            mine.codigo);
    return Result<void>::fail(
        QStringLiteral("O produto %1 foi alterado por outra pessoa depois que foi aberto aqui; "
                       "esta alteração não foi gravada. No catálogo ele está assim agora:\r%2")
            .arg(mine.codigo, describe(**stored)),
        mine.codigo);
}

Result<CatalogProduct> ProductCatalog::save(const CatalogProduct &product)
{
    const Result<CatalogProduct> valid = checked(product);
    if (!valid)
        return valid;
    // Only a product that passed checked() reaches saveNow().
    return m_connection.run([&] { return saveNow(*valid); });
}

Result<CatalogProduct> ProductCatalog::saveNow(const CatalogProduct &product)
{
    QSqlDatabase &db = m_connection.db();
    CatalogProduct stored = product;
    // The returned copy carries the new time and version, so the caller can save it again without
    // reading it back.
    stored.changedAt = now();
    QSqlQuery query(db);
    // Version 0 inserts. The code is looked up first, so a taken code gives the conflict message
    // showing the stored product, not a key violation.
    if (product.version == 0) {
        // The code may be taken already: the conflict's message shows the stored product.
        const Result<std::optional<CatalogProduct>> existing = findNow(product.codigo);
        if (!existing)
            return Result<CatalogProduct>::fail(existing.message());
        if (existing->has_value())
            return Result<CatalogProduct>(conflict(product).failure());
        query.prepare(InsertSql);
        bindValues(query, product, stored.changedAt);
        // codigo goes at position 10, as InsertSql lists it.
        query.bindValue(10, product.codigo);
        if (!query.exec())
            return failedQuery<CatalogProduct>(query);
        stored.version = 1;
        return stored;
    }
    // The version read is checked in the statement itself: two saves of the same version
    // cannot both change the row.
    query.prepare(UpdateSql + QStringLiteral(" AND versao = ?"));
    bindValues(query, product, stored.changedAt);
    query.bindValue(10, product.codigo);
    query.bindValue(11, product.version);
    if (!query.exec())
        return failedQuery<CatalogProduct>(query);
    // No row changed means the code is gone or its version moved. If the copy was read at version
    // 3 and another save made it 4, WHERE versao = 3 matches nothing.
    if (query.numRowsAffected() != 1)
        return Result<CatalogProduct>(conflict(product).failure());
    stored.version = product.version + 1;
    return stored;
}

Result<void> ProductCatalog::remove(const CatalogProduct &product)
{
    return m_connection.run([&] { return removeNow(product); });
}

Result<void> ProductCatalog::removeNow(const CatalogProduct &product)
{
    QSqlQuery query(m_connection.db());
    // Deletes only the version that was read.
    query.prepare(QStringLiteral("DELETE FROM produto WHERE codigo = ? AND versao = ?"));
    query.addBindValue(product.codigo);
    query.addBindValue(product.version);
    if (!query.exec())
        return failedQuery<void>(query);
    if (query.numRowsAffected() != 1) {
        // When no row was deleted, a product that is already gone still counts as success.
        const Result<void> refused = conflict(product);
        // Already gone: what the clerk wanted.
        const Result<std::optional<CatalogProduct>> stored = findNow(product.codigo);
        if (stored && !stored->has_value())
            return {};
        // If the lookup fails or the row is still there, the conflict message is returned.
        return refused;
    }
    return {};
}

Result<ProductCatalog::StoreCount> ProductCatalog::store(const QList<CatalogProduct> &products)
{
    QList<CatalogProduct> valid;
    valid.reserve(products.size());
    // Every product is checked before any is written, so one invalid product stops the whole
    // store.
    for (const CatalogProduct &product : products) {
        const Result<CatalogProduct> one = checked(product);
        if (!one)
            return Result<StoreCount>(one.failure());
        valid << *one;
    }
    return m_connection.run([&] { return storeNow(valid); });
}

Result<ProductCatalog::StoreCount> ProductCatalog::storeNow(const QList<CatalogProduct> &products)
{
    QSqlDatabase &db = m_connection.db();
    // The whole list is written in one transaction: all of it, or none.
    if (!db.transaction())
        return failedDb<StoreCount>(db);
    // Rolls back, then passes the failure on.
    const auto abandon = [&db](Result<StoreCount> failure) {
        db.rollback();
        return failure;
    };
    const QString changedAt = now();
    // The codes stored, read once: each product then takes one statement, not a probe first.
    QSet<QString> stored;
    {
        // Each product is matched against this set to choose UPDATE or INSERT. The update ignores
        // the stored version and increments it.
        QSqlQuery codes(db);
        codes.setForwardOnly(true);
        if (!codes.exec(QStringLiteral("SELECT codigo FROM produto")))
            return abandon(failedQuery<StoreCount>(codes));
        while (codes.next())
            stored.insert(codes.value(0).toString());
    }
    QSqlQuery update(db);
    QSqlQuery insert(db);
    // Both statements are prepared once and rebound for each product.
    if (!update.prepare(UpdateSql))
        return abandon(failedQuery<StoreCount>(update));
    if (!insert.prepare(InsertSql))
        return abandon(failedQuery<StoreCount>(insert));
    StoreCount count;
    for (const CatalogProduct &p : products) {
        const bool exists = stored.contains(p.codigo);
        QSqlQuery &query = exists ? update : insert;
        bindValues(query, p, changedAt);
        // codigo goes at position 10 in both statements.
        query.bindValue(10, p.codigo);
        if (!query.exec())
            return abandon(failedQuery<StoreCount>(query));
        if (exists) {
            ++count.updated;
        } else {
            ++count.added;
            stored.insert(p.codigo); // a code twice in the list: the second one updates
        }
    }
    // A failed commit is rolled back, and its error is taken from the connection.
    if (!db.commit())
        return abandon(failedDb<StoreCount>(db));
    return count;
}
