#pragma once

#include "CatalogDatabase.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class CatalogSession;
class DeskDialogs;
class HostServices;
class QThread;

/// Opens the window's catalogue: the one of the command line, or else the one chosen
/// ("Arquivo > Catálogo…", remembered without any password), or else the default file.
///
/// The window never waits for a catalogue: a worker thread first opens it (and creates or
/// upgrades its tables) on a connection of its own, which is where a server that does not
/// answer keeps it waiting up to the target's timeout; once that succeeds the window opens its
/// own connection, which is then quick.
class CatalogConnector : public QObject
{
    Q_OBJECT

public:
    CatalogConnector(CatalogSession &session, HostServices &host, DeskDialogs &dialogs,
        QObject *parent = nullptr);
    ~CatalogConnector() override;

    /// Opens `given` (the --db text), or else the connection chosen, in the background.
    void connectAtStart(const std::optional<QString> &given);
    /// Opens the catalogue in the background; `settled` follows either way, and then `then`
    /// (when given) with the outcome.
    void openInBackground(
        const CatalogDatabase::Target &target, std::function<void(bool)> then = {});
    /// Whether a background opening is still under way.
    bool isConnecting() const { return bool(m_opening); }
    /// Opens the catalogue here and now; false (with the note) when it cannot be reached.
    bool open(const CatalogDatabase::Target &target);
    /// Uses a connection already open (tests).
    void use(const QSqlDatabase &db);
    /// "Arquivo > Catálogo…": the connection typed is opened in the background and, once
    /// open, remembered. True when an opening started.
    bool chooseConnection();

Q_SIGNALS:
    /// A background opening has ended: the catalogue is open, or the note says why not.
    void settled(bool opened);

private:
    void openingEnded();
    void close();

    CatalogSession &m_session;
    HostServices &m_host;
    DeskDialogs &m_dialogs;
    /// The window's connection, registered under a name of its own.
    QString m_connectionName;
    /// The background opening under way: its thread, what it opens, its failure's text (empty
    /// when it opened), and what follows it.
    std::unique_ptr<QThread> m_opening;
    CatalogDatabase::Target m_openingTarget;
    std::shared_ptr<QString> m_openingFailure;
    std::function<void(bool)> m_afterOpening;
};
