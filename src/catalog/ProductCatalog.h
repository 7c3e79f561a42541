#pragma once

#include "CatalogConnection.h"
#include "CatalogProduct.h"
#include "Result.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

/// The products of an open catalogue: read, saved, deleted and imported with bound values
/// only. Every change is one transaction. A save or a delete names the version it read: when
/// the stored product moved on since (another clerk saved it), it is refused with a message
/// that shows the stored values, so no change is lost without a word.
class ProductCatalog
{
public:
    explicit ProductCatalog(QSqlDatabase db);

    QSqlDatabase connection() const { return m_connection.db(); }

    /// The product of exactly that code.
    Result<std::optional<CatalogProduct>> find(const QString &codigo);
    /// Every product, by code.
    Result<QList<CatalogProduct>> all();
    /// The products whose description starts with `start` (any letter case), by description.
    Result<QList<CatalogProduct>> withDescriptionStart(const QString &start);

    /// Adds a product (version 0: refused when the code exists) or changes one (refused when
    /// its version moved on, or it was deleted). Gives back the product as stored, with its
    /// new version and time of change.
    Result<CatalogProduct> save(const CatalogProduct &product);
    /// Deletes the product of that code and version (refused as a save is).
    Result<void> remove(const CatalogProduct &product);

    struct StoreCount
    {
        qsizetype added = 0;
        qsizetype updated = 0;
    };
    /// Adds the products of new codes and updates those whose code exists (whatever their
    /// version: the file's values win), all in one transaction. Every product is checked
    /// first; nothing is stored when one is refused.
    Result<StoreCount> store(const QList<CatalogProduct> &products);

    /// The product with its numbers in stored form and its texts checked: a code, a unit of
    /// up to 3 characters, a Tipo of up to 3 digits, numbers. The failure names the field.
    static Result<CatalogProduct> checked(const CatalogProduct &product);
    /// The product's values for a message, one per line ("Descrição: ...").
    static QString describe(const CatalogProduct &product);

private:
    Result<std::optional<CatalogProduct>> findNow(const QString &codigo);
    Result<CatalogProduct> saveNow(const CatalogProduct &product);
    Result<void> removeNow(const CatalogProduct &product);
    Result<StoreCount> storeNow(const QList<CatalogProduct> &products);
    /// The message for a change refused because the stored product is not the one read.
    Result<void> conflict(const CatalogProduct &mine);

    CatalogConnection m_connection;
};
