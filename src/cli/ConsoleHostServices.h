#pragma once

#include "HostServices.h"

class QTextStream;

/// HostServices of the headless commands: each message box becomes one paragraph on the error
/// stream (its line breaks as "\n"), every question is answered Yes, and what only a desktop
/// has (the busy pointer, pending repaints, the clipboard, focus) is left out.
class ConsoleHostServices : public HostServices
{
public:
    explicit ConsoleHostServices(QTextStream &err)
        : m_err(err)
    {
    }

    void message(const QString &text) override;
    bool ask(const QString &text, bool defaultNo) override;
    void setBusy(bool) override { }
    void processPendingEvents() override { }
    void setClipboardText(const QString &) override { }
    void moveFocus(bool) override { }

    /// Writes a message as message() does; for the commands' own messages.
    static void print(QTextStream &err, const QString &text);

private:
    QTextStream &m_err;
};
