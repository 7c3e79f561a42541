#pragma once

#include "HostServices.h"

#include <QPointer>
#include <QWidget>

/// HostServices on the real desktop: QMessageBox, the override cursor, the event loop, the
/// system clipboard and the focus chain of a window.
class QtHostServices : public HostServices
{
public:
    /// parent: the window that owns the message boxes and whose focus chain moves.
    explicit QtHostServices(QWidget *parent = nullptr);

    void setWindow(QWidget *window) { m_window = window; }

    void message(const QString &text) override;
    bool ask(const QString &text, bool defaultNo) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void setClipboardText(const QString &text) override;
    void moveFocus(bool forward) override;

    /// A message's text as Qt's boxes show it: messages break their lines with a lone
    /// carriage return, the boxes with "\n".
    static QString displayText(QString text);

private:
    QPointer<QWidget> m_window;
    bool m_busy = false;
};
