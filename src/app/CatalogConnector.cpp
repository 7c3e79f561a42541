/*
 * Connects the product catalogue. A connection text is parsed into a target, then tried on a
 * worker thread with a short-lived connection of its own. Only when that trial opens is the target
 * opened again on this thread, under the connector's own name, and handed to the session. The
 * session is told when trying starts and ends, and of any failure. `settled` reports the outcome,
 * followed by the caller's optional callback. `chooseConnection` asks the user for a text and
 * stores it, without password, only once it has opened.
 */
#include "CatalogConnector.h"

#include "CatalogConnectionSetting.h"
#include "CatalogSession.h"
#include "DeskDialogs.h"
#include "HostServices.h"

#include <QThread>
#include <QUuid>

CatalogConnector::CatalogConnector(
    CatalogSession &session, HostServices &host, DeskDialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_host(host)
    , m_dialogs(dialogs)
    , m_connectionName(QStringLiteral("cat44_janela_") + QUuid::createUuid().toString(QUuid::Id128))
{
}

CatalogConnector::~CatalogConnector()
{
    // A connection being tried cannot be called off: it ends within its timeout.
    if (m_opening)
        m_opening->wait();
    close();
}

void CatalogConnector::close()
{
    m_session.close();
    if (QSqlDatabase::contains(m_connectionName)) {
        // Fetched with false, so it is not opened just to be closed.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void CatalogConnector::connectAtStart(const std::optional<QString> &given)
{
    const Result<CatalogDatabase::Target> target
        = CatalogDatabase::parse(CatalogConnectionSetting::orChosen(given));
    if (!target) {
        m_session.failed(target.message());
        return;
    }
    openInBackground(*target);
}

void CatalogConnector::openInBackground(
    const CatalogDatabase::Target &target, std::function<void(bool)> then)
{
    if (m_opening)
        m_opening->wait(); // one opening at a time; callers ask isConnecting() first
    m_openingTarget = target;
    m_afterOpening = std::move(then);
    // A fresh string shared with the thread: still empty when the thread ends means the trial
    // opened.
    m_openingFailure = std::make_shared<QString>();
    // The thread's own connection, made, used and removed there: QtSql connections belong
    // to the thread that opens them.
    const QString name = m_connectionName + QStringLiteral("_prova");
    m_opening.reset(QThread::create([target, name, failure = m_openingFailure] {
        {
            const Result<QSqlDatabase> db = CatalogDatabase::open(target, name);
            if (db)
                QSqlDatabase(*db).close();
            else
                *failure = db.message();
        }
        QSqlDatabase::removeDatabase(name);
    }));
    connect(m_opening.get(), &QThread::finished, this, &CatalogConnector::openingEnded);
    m_session.setConnecting(true);
    m_opening->start();
}

void CatalogConnector::openingEnded()
{
    // Acts only on a held thread that has ended; a late or repeated signal finds none and returns.
    if (!m_opening || !m_opening->isFinished())
        return;
    // The thread object is the sender of this signal, so it is deleted from the event loop, not
    // here.
    m_opening.release()->deleteLater();
    m_session.setConnecting(false);
    const QString failure = *m_openingFailure;
    bool opened = false;
    if (failure.isEmpty())
        opened = open(m_openingTarget); // reachable a moment ago: quick now
    else
        m_session.failed(failure); // a catalogue already open stays

    // The password is needed only for the opening just done and is not kept afterwards.
    m_openingTarget.password.clear();
    // Taken and cleared before emitting, so a slot or callback that starts another opening keeps
    // its own new callback.
    const std::function<void(bool)> then = std::move(m_afterOpening);
    m_afterOpening = {};
    Q_EMIT settled(opened);
    if (then)
        then(opened);
}

bool CatalogConnector::open(const CatalogDatabase::Target &target)
{
    // The current catalogue is dropped first; a failed open then leaves none open.
    close();
    const Result<QSqlDatabase> db = CatalogDatabase::open(target, m_connectionName);
    if (!db) {
        QSqlDatabase::removeDatabase(m_connectionName);
        m_session.failed(db.message());
        return false;
    }
    use(*db);
    return true;
}

void CatalogConnector::use(const QSqlDatabase &db)
{
    m_session.use(db);
}

bool CatalogConnector::chooseConnection()
{
    // Only one opening at a time; a second request is refused with a message.
    if (m_opening) {
        m_host.message(CatalogSession::stillOpeningMessage());
        return false;
    }
    const std::optional<QString> text = m_dialogs.askText(QStringLiteral("Catálogo de produtos"),
        QStringLiteral("Conexão do catálogo: postgresql://usuario@servidor:porta/banco, um "
                       "arquivo SQLite, ou vazio para o catálogo deste usuário.\nA senha não "
                       "é guardada: use o arquivo de senhas do PostgreSQL (~/.pgpass)."),
        CatalogConnectionSetting::chosen());
    if (!text)
        return false;
    const Result<CatalogDatabase::Target> target = CatalogDatabase::parse(*text);
    if (!target) {
        m_host.message(target.message());
        return false;
    }
    // Remembered as described: a file, or the URL without its password.
    const QString kept = CatalogConnectionSetting::keptText(*text, *target);
    // Only this flag outlives the call; the stored text has no password.
    const bool withPassword = !target->password.isEmpty();
    openInBackground(*target, [this, kept, withPassword](bool opened) {
        if (!opened) {
            m_host.message(m_session.failure());
            return;
        }
        CatalogConnectionSetting::setChosen(kept);
        m_session.showNote(QStringLiteral("Catálogo de produtos: %1")
                               .arg(kept.isEmpty() ? CatalogDatabase::defaultPath() : kept),
            5000);
        if (withPassword)
            m_host.message(QStringLiteral(
                "A senha digitada serviu só para esta conexão e não foi guardada. Para a próxima "
                "vez, guarde-a no arquivo de senhas do PostgreSQL (~/.pgpass) ou na variável "
                "PGPASSWORD."));
    });
    return true;
}
