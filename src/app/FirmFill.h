#pragma once

#include <QDateTime>
#include <QString>

class CatalogSession;
class Cat44WindowModel;
class DeskDialogs;
class HostServices;

/// The declaration's header and the firms the catalogue remembers: a known CNPJ typed into an
/// empty header fills Inscrição and Nome; each written file is remembered with its firm; and
/// "Arquivo > Estabelecimentos…" puts a remembered firm into the header, asking first before
/// it replaces what was typed.
class FirmFill
{
public:
    FirmFill(CatalogSession &session, Cat44WindowModel &window, HostServices &host,
        DeskDialogs &dialogs);

    /// Fills Inscrição and Nome from a known CNPJ when both are still as the window starts
    /// them; true when it did.
    bool fillKnownFirm();
    /// Remembers the header's firm with the file just written at `path`. The file is written
    /// whatever happens: a catalogue that cannot keep the firm only says so in a note.
    void rememberFirm(
        const QString &path, const QDateTime &writtenAt = QDateTime::currentDateTimeUtc());
    /// "Estabelecimentos…": true when a firm was put into the header.
    bool chooseFirm();

private:
    CatalogSession &m_session;
    Cat44WindowModel &m_window;
    HostServices &m_host;
    DeskDialogs &m_dialogs;
};
