/*
 * Turns a connection text into a Target and opens it as a Qt SQL connection, either to a
 * PostgreSQL server or to an SQLite file. parse() only reads the text. open() registers the
 * connection under the caller's name. For the default file, open() first resolves defaultPath()
 * and carries over a catalogue found at legacyDefaultPath(). A missing SQLite file is created and
 * filled by createSample(), which prepares the schema and stores the sample through
 * ProductCatalog. Every opened database then passes CatalogSchema::prepare(). Failure messages
 * name the database by description(), which never holds the password.
 */
#include "CatalogDatabase.h"

#include "CatalogProduct.h"
#include "CatalogSchema.h"
#include "ProductCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// One row of the sample catalogue as literal texts. Prices and rates are decimal texts with a
// point, the form CatalogProduct::storedNumber reads as plain.
struct SampleProduct
{
    const char *codigo;
    const char *descricao;
    const char *unidade;
    const char *unitario;
    const char *icms;
};

// The products written into a newly created default file, with codes "1" to "15"; tipo, IVA-ST and
// final price are filled in by createSample().
const SampleProduct Sample[] = {
    { "1", "AÇÚCAR CRISTAL 1KG", "KG", "4.79", "7.00" },
    { "2", "ARROZ AGULHINHA TIPO 1 5KG", "PCT", "27.90", "7.00" },
    { "3", "AZEITE DE OLIVA EXTRA VIRGEM 500ML", "UN", "32.50", "18.00" },
    { "4", "CAFÉ TORRADO E MOÍDO 500G", "PCT", "18.45", "18.00" },
    { "5", "CAFÉ D'OURO EXTRAFORTE 250G", "PCT", "10.90", "18.00" },
    { "6", "FEIJÃO CARIOCA 1KG", "KG", "8.39", "7.00" },
    { "7", "FARINHA DE MANDIOCA 500G", "PCT", "5.25", "7.00" },
    { "8", "LEITE LONGA VIDA INTEGRAL 1L", "L", "5.49", "7.00" },
    { "9", "MACARRÃO ESPAGUETE 500G", "PCT", "4.35", "12.00" },
    { "10", "ÓLEO DE SOJA 900ML", "UN", "7.99", "12.00" },
    { "11", "PÃO DE FORMA INTEGRAL 400G", "UN", "9.80", "18.00" },
    { "12", "SABÃO EM PÓ 1KG", "CX", "14.90", "18.00" },
    { "13", "SAL REFINADO IODADO 1KG", "KG", "2.99", "7.00" },
    { "14", "ÁGUA MINERAL SEM GÁS 1,5L", "UN", "2.75", "18.00" },
    { "15", "GOIABADA CASCÃO 300G", "UN", "6.40", "18.00" },
};

/// Whether the file at `path` is an SQLite catalogue (of any version), read without a change.
bool isCatalogueFile(const QString &path)
{
    // A connection name of the probe's own, kept apart from the names open() is given.
    const QString name = QStringLiteral("cat44_catalogo_legado");
    bool catalogue = false;
    {
        // The block ends this handle before removeDatabase runs; Qt drops a connection cleanly
        // only when no QSqlDatabase still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only, so the probe can neither create a missing file nor change an old catalogue's
        // tables.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            const Result<int> version = CatalogSchema::versionOf(db);
            // A read failure, version 0 (an empty file) and -1 (other tables) all count as no
            // catalogue.
            catalogue = version && *version > 0;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return catalogue;
}

/// Moves a catalogue left in the shared data folder to the program's own, unless one is
/// there already. A file of that name that is no catalogue belongs to someone else: it stays.
void carryLegacyFileOver(const QString &path)
{
    const QString legacy = CatalogDatabase::legacyDefaultPath();
    // Nothing moves when a file is already at the new place, when nothing is at the old place, or
    // when what is there is not a catalogue.
    if (QFileInfo::exists(path) || !QFileInfo(legacy).isFile() || !isCatalogueFile(legacy))
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // A rename is tried first. When it fails, the file is copied, and the old one is removed only
    // after the copy succeeded, so a failed copy leaves it where it was.
    if (!QFile::rename(legacy, path) && QFile::copy(legacy, path))
        QFile::remove(legacy);
}

} // namespace

QString CatalogDatabase::Target::description() const
{
    // For SQLite the text is the path. A default target that has not been opened yet has an empty
    // path, so the default path is worked out here.
    if (!postgres)
        return defaultFile && path.isEmpty() ? CatalogDatabase::defaultPath() : path;
    QString text = QStringLiteral("postgresql://");
    // Only the user name goes into the text; the password is never added.
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
    if (connectTimeout != Target().connectTimeout)
        text += QStringLiteral("?connect_timeout=") + QString::number(connectTimeout);
    return text;
}

QString CatalogDatabase::defaultPath()
{
    // The application's data folder as it was before the program named its organisation (a
    // name its settings need): the organisation's level left out, so the catalogue stays put.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const QString levels = u'/' + organisation + u'/' + application;
    // With both names set, a folder ending "/Org/App" ends "/App" instead: the last levels.size()
    // characters are replaced by "/" plus the application name.
    if (!organisation.isEmpty() && !application.isEmpty() && folder.endsWith(levels))
        folder.replace(folder.size() - levels.size(), levels.size(), u'/' + application);
    return QDir(folder).filePath(QStringLiteral("catalogo.sqlite"));
}

QString CatalogDatabase::legacyDefaultPath()
{
    // The generic data folder is shared by every program, with no application level in the path.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("catalogo.sqlite"));
}

Result<CatalogDatabase::Target> CatalogDatabase::parse(const QString &connection)
{
    Target target;
    const QString text = connection.trimmed();
    // A blank or whitespace-only text means the default file. Its path stays empty until open()
    // resolves it.
    if (text.isEmpty()) {
        target.defaultFile = true;
        return target;
    }
    // The scheme test ignores case. Any other text is a file path that must exist now, made
    // absolute against the working directory.
    if (!text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        if (!QFileInfo(text).isFile())
            return Result<Target>::fail(
                QStringLiteral("Banco de dados não encontrado: %1").arg(text));
        target.path = QFileInfo(text).absoluteFilePath();
        return target;
    }
    // StrictMode refuses a malformed URL. The path "/loja" gives "loja" after mid(1); a path such
    // as "/a/b" is refused because the rest still holds a slash.
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty() || database.isEmpty()
        || database.contains(QLatin1Char('/')))
        return Result<Target>::fail(
            QStringLiteral("Conexão inválida: use postgresql://usuario@servidor:porta/banco"));
    target.postgres = true;
    target.host = url.host();
    // The port is 5432 when the URL names none.
    target.port = url.port(5432);
    target.user = url.userName();
    target.password = url.password();
    target.database = database;
    // libpq's own way to shorten the wait for a server that does not answer.
    const QString timeout = QUrlQuery(url).queryItemValue(QStringLiteral("connect_timeout"));
    // An absent connect_timeout keeps the default of 5 seconds. A given one must be a whole number
    // from 1 to 600; "0" or "abc" fails the whole text.
    if (!timeout.isEmpty()) {
        bool number = false;
        target.connectTimeout = timeout.toInt(&number);
        if (!number || target.connectTimeout < 1 || target.connectTimeout > 600)
            return Result<Target>::fail(QStringLiteral(
                "Conexão inválida: connect_timeout deve ser um número de segundos de 1 a 600"));
    }
    return target;
}

Result<void> CatalogDatabase::createSample(QSqlDatabase &db)
{
    // prepare() makes the tables in the empty new file before products can go in.
    if (const Result<void> created = CatalogSchema::prepare(db); !created)
        return created;
    QList<CatalogProduct> products;
    for (const SampleProduct &sample : Sample) {
        CatalogProduct product;
        product.codigo = QString::fromUtf8(sample.codigo);
        product.descricao = QString::fromUtf8(sample.descricao);
        product.unidade = QString::fromUtf8(sample.unidade);
        // Every sample product has tipo "0" and zero IVA-ST and final price.
        product.tipo = QStringLiteral("0");
        product.unitario = QString::fromLatin1(sample.unitario);
        product.icms = QString::fromLatin1(sample.icms);
        product.ivaSt = QStringLiteral("0.00");
        product.precoFinal = QStringLiteral("0.00");
        products << product;
    }
    // store() checks each product and counts the adds and updates. Only its failure matters here.
    const Result<ProductCatalog::StoreCount> stored = ProductCatalog(db).store(products);
    if (!stored)
        return Result<void>::fail(stored.message());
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
    QString path = target.path;
    if (target.postgres) {
        // Driver availability is checked before addDatabase, so a missing plugin gives its own
        // message instead of a failed open.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return fail(QStringLiteral("o suporte a PostgreSQL não está instalado"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setDatabaseName(target.database);
        // std::max keeps the option at 1 second or more, even for a Target that was not built by
        // parse().
        db.setConnectOptions(
            QStringLiteral("connect_timeout=%1").arg(std::max(1, target.connectTimeout)));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            return fail(QStringLiteral("o suporte a SQLite não está instalado"));
        // The default path is resolved only at open time. The legacy file is carried over before
        // the existence test, so a moved catalogue counts as existing and is not replaced by the
        // sample.
        if (target.defaultFile && path.isEmpty()) {
            path = defaultPath();
            carryLegacyFileOver(path);
        }
        // Whether the file is new is decided before open(), because opening an SQLite file creates
        // it. The folder is made first, since SQLite does not create folders.
        creating = !QFileInfo::exists(path);
        if (creating && !QDir().mkpath(QFileInfo(path).absolutePath()))
            return fail(QStringLiteral("a pasta não pôde ser criada"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
    }
    if (!db.open()) {
        // The driver's own text is in English and may name internals: the reason is ours.
        return fail(target.postgres
                ? QStringLiteral("o servidor não respondeu ou recusou a conexão")
                : QStringLiteral("o arquivo não pôde ser aberto"));
    }
    // A newly created file gets the sample products. If that fails, the half-made file is deleted,
    // so the next open starts afresh.
    if (creating) {
        if (const Result<void> created = createSample(db); !created) {
            db.close();
            QFile::remove(path);
            return fail(created.message());
        }
    }
    // This runs for every database. A new file is already at the current version, so nothing more
    // is done; an older catalogue is upgraded, and a foreign or newer one is refused.
    if (const Result<void> prepared = CatalogSchema::prepare(db); !prepared) {
        db.close();
        return fail(prepared.message());
    }
    return db;
}
