/*
 * Opens an SQLite file under a named connection and, if its Produtos table is empty, stocks it
 * with four products. open() adds the connection, opens the file and calls fill(). fill() creates
 * the table if it is missing, counts its rows and inserts only when the count is zero. Any SQL
 * error is printed to stderr by fail(), and open() then returns a default-constructed, invalid
 * QSqlDatabase.
 */
#include "ProductCatalog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

// Always returns false, so that callers can print the error and fail in one `return fail(...)`.
bool fail(const QSqlError &error)
{
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return false;
}

bool fill(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("create table if not exists Produtos (Codigo integer primary "
                                   "key, Descricao text not null, Preco text not null)")))
        return fail(query.lastError());
    if (!query.exec(QStringLiteral("select count(*) from Produtos")) || !query.next())
        return fail(query.lastError());
    // A file that already has rows is left as it is, so opening the same file again never inserts
    // duplicate primary keys.
    if (query.value(0).toInt() > 0)
        return true;
    struct Product
    {
        int code;
        const char *description;
        const char *price;
    };
    const Product products[]
        = { { 1, "AÇÚCAR CRISTAL 1 KG", "4,59" }, { 2, "ARROZ AGULHINHA 5 KG", "27,90" },
              { 3, "CAFÉ TORRADO 500 G", "18,75" }, { 4, "FEIJÃO CARIOCA 1 KG", "8,49" } };
    // Prepared once; each loop pass binds its three values in the order of the placeholders and
    // runs the statement again.
    if (!query.prepare(
            QStringLiteral("insert into Produtos (Codigo, Descricao, Preco) values (?, ?, ?)")))
        return fail(query.lastError());
    for (const Product &p : products) {
        query.addBindValue(p.code);
        query.addBindValue(QString::fromUtf8(p.description));
        query.addBindValue(QString::fromUtf8(p.price));
        if (!query.exec())
            return fail(query.lastError());
    }
    return true;
}

} // namespace

QSqlDatabase ProductCatalog::open(const QString &path, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        fail(db.lastError());
        return QSqlDatabase();
    }
    if (!fill(db)) {
        // Closing does not remove the connection: it stays registered under connectionName.
        db.close();
        return QSqlDatabase();
    }
    return db;
}
