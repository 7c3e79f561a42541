#pragma once

#include "Result.h"

#include <QObject>
#include <QSqlDatabase>

#include <memory>

class FirmRegistry;
class HostServices;
class ProductCatalog;

/// The catalogue the window works with: its products and firms once it is open, or why there
/// is none; whether an opening is under way; and the fills made as the clerk types, which
/// stop trying after a lost connection (each try could wait for the server) until a command of
/// the clerk's reaches the catalogue again.
///
/// Without a catalogue the window works as it always did: a note says so once (the status
/// bar), and the catalogue's commands say it again, in a message, when used.
class CatalogSession : public QObject
{
    Q_OBJECT

public:
    explicit CatalogSession(HostServices &host, QObject *parent = nullptr);
    ~CatalogSession() override;

    /// Works with the catalogue open on `db` from now on.
    void use(const QSqlDatabase &db);
    /// Lets go of the catalogue.
    void close();
    bool isOpen() const { return bool(m_products); }
    /// Only while open.
    ProductCatalog &products() const { return *m_products; }
    FirmRegistry &firms() const { return *m_firms; }

    /// A catalogue could not be opened: why. With none open, the note says so; one already
    /// open stays in use.
    void failed(const QString &why);
    /// Why the last opening failed; empty after a success.
    const QString &failure() const { return m_failure; }

    void setConnecting(bool connecting) { m_connecting = connecting; }
    bool isConnecting() const { return m_connecting; }

    /// For a command: true, with a message saying why, when there is no catalogue to use.
    bool unavailable();

    bool fillsPaused() const { return m_fillsPaused; }
    /// After a fill's failure: a lost connection pauses the fills, with a note.
    void pauseFillsOn(const Failure &failure);
    /// A command's outcome: a success resumes the fills.
    template <typename R> const R &resumeOn(const R &outcome)
    {
        if (outcome)
            m_fillsPaused = false;
        return outcome;
    }

    /// Puts a line in the status bar (the note signal).
    void showNote(const QString &text, int timeout = 0) { Q_EMIT note(text, timeout); }

    /// What a catalogue still being opened answers a command.
    static QString stillOpeningMessage();

Q_SIGNALS:
    /// A line for the status bar, for `timeout` milliseconds (0: until the next).
    void note(const QString &text, int timeout = 0);
    /// The catalogue is open on `db` (the lookup connects to it), or closed.
    void opened(const QSqlDatabase &db);
    void closed();

private:
    HostServices &m_host;
    std::unique_ptr<ProductCatalog> m_products;
    std::unique_ptr<FirmRegistry> m_firms;
    QString m_failure;
    bool m_connecting = false;
    bool m_fillsPaused = false;
};
