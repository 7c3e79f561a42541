#include "CatalogDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

namespace {

struct SampleProduct
{
    int codigo;
    const char *descricao;
    const char *unidade;
    const char *unitario;
    const char *icms;
};

// Upper case, as the lookup field sends its search texts.
const SampleProduct Sample[] = {
    { 1, "AÇÚCAR CRISTAL 1KG", "KG", "4.79", "7.00" },
    { 2, "ARROZ AGULHINHA TIPO 1 5KG", "PCT", "27.90", "7.00" },
    { 3, "AZEITE DE OLIVA EXTRA VIRGEM 500ML", "UN", "32.50", "18.00" },
    { 4, "CAFÉ TORRADO E MOÍDO 500G", "PCT", "18.45", "18.00" },
    { 5, "CAFÉ D'OURO EXTRAFORTE 250G", "PCT", "10.90", "18.00" },
    { 6, "FEIJÃO CARIOCA 1KG", "KG", "8.39", "7.00" },
    { 7, "FARINHA DE MANDIOCA 500G", "PCT", "5.25", "7.00" },
    { 8, "LEITE LONGA VIDA INTEGRAL 1L", "L", "5.49", "7.00" },
    { 9, "MACARRÃO ESPAGUETE 500G", "PCT", "4.35", "12.00" },
    { 10, "ÓLEO DE SOJA 900ML", "UN", "7.99", "12.00" },
    { 11, "PÃO DE FORMA INTEGRAL 400G", "UN", "9.80", "18.00" },
    { 12, "SABÃO EM PÓ 1KG", "CX", "14.90", "18.00" },
    { 13, "SAL REFINADO IODADO 1KG", "KG", "2.99", "7.00" },
    { 14, "ÁGUA MINERAL SEM GÁS 1,5L", "UN", "2.75", "18.00" },
    { 15, "GOIABADA CASCÃO 300G", "UN", "6.40", "18.00" },
};

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("erro desconhecido") : text;
}

} // namespace

QString CatalogDatabase::Target::description() const
{
    if (!postgres)
        return path;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
    return text;
}

QString CatalogDatabase::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("catalogo.sqlite"));
}

Result<CatalogDatabase::Target> CatalogDatabase::parse(const QString &connection)
{
    Target target;
    const QString text = connection.trimmed();
    if (text.isEmpty()) {
        target.path = defaultPath();
        return target;
    }
    if (!text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        if (!QFileInfo(text).isFile())
            return Result<Target>::fail(
                QStringLiteral("Banco de dados não encontrado: %1").arg(text));
        target.path = QFileInfo(text).absoluteFilePath();
        return target;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty() || database.isEmpty()
        || database.contains(QLatin1Char('/')))
        return Result<Target>::fail(
            QStringLiteral("Conexão inválida: use postgresql://usuario@servidor:porta/banco"));
    target.postgres = true;
    target.host = url.host();
    target.port = url.port(5432);
    target.user = url.userName();
    target.password = url.password();
    target.database = database;
    return target;
}

Result<void> CatalogDatabase::createSample(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "CREATE TABLE produto (codigo INTEGER PRIMARY KEY, descricao VARCHAR(60) NOT "
            "NULL, unidade VARCHAR(6), unitario NUMERIC(14,2), icms NUMERIC(5,2))")))
        return Result<void>::fail(errorText(query.lastError()));
    db.transaction();
    query.prepare(QStringLiteral(
        "INSERT INTO produto (codigo, descricao, unidade, unitario, icms) VALUES (?, ?, ?, ?, ?)"));
    for (const SampleProduct &product : Sample) {
        query.addBindValue(product.codigo);
        query.addBindValue(QString::fromUtf8(product.descricao));
        query.addBindValue(QString::fromUtf8(product.unidade));
        query.addBindValue(QString::fromLatin1(product.unitario).toDouble());
        query.addBindValue(QString::fromLatin1(product.icms).toDouble());
        if (!query.exec()) {
            const QString failure = errorText(query.lastError());
            db.rollback();
            return Result<void>::fail(failure);
        }
    }
    if (!db.commit())
        return Result<void>::fail(errorText(db.lastError()));
    return {};
}

Result<QSqlDatabase> CatalogDatabase::open(const Target &target, const QString &connectionName)
{
    const QString described = target.description();
    const auto fail = [&](const QString &why) {
        return Result<QSqlDatabase>::fail(
            QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(described, why));
    };
    QSqlDatabase db;
    bool creating = false;
    if (target.postgres) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return fail(QStringLiteral("o suporte a PostgreSQL não está instalado"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setDatabaseName(target.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            return fail(QStringLiteral("o suporte a SQLite não está instalado"));
        creating = !QFileInfo::exists(target.path);
        if (creating && !QDir().mkpath(QFileInfo(target.path).absolutePath()))
            return fail(QStringLiteral("a pasta não pôde ser criada"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(target.path);
    }
    if (!db.open()) {
        // The driver's own text is in English and may name internals: the reason is ours.
        return fail(target.postgres
                ? QStringLiteral("o servidor não respondeu ou recusou a conexão")
                : QStringLiteral("o arquivo não pôde ser aberto"));
    }
    if (creating) {
        if (const Result<void> created = createSample(db); !created) {
            db.close();
            QFile::remove(target.path);
            return fail(created.message());
        }
    }
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral(
            "SELECT codigo, descricao, unidade, unitario, icms FROM produto WHERE 1 = 0")))
        return fail(QStringLiteral(
            "a tabela produto (codigo, descricao, unidade, unitario, icms) não existe"));
    return db;
}
