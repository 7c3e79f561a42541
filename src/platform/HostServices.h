#pragma once

#include <QString>

/// The one door from the controls and the window model to the desktop: message boxes, the
/// busy pointer, pending events, the clipboard and focus moves. Controls receive it at
/// construction; tests hand in RecordingHostServices.
class HostServices
{
public:
    virtual ~HostServices() = default;

    /// A message box with an OK button. A line break inside the text is "\r".
    virtual void message(const QString &text) = 0;
    /// A question with Yes and No; true for Yes. defaultNo makes No the default button.
    virtual bool ask(const QString &text, bool defaultNo) = 0;
    /// The hourglass (true) or the arrow (false) for the whole application.
    virtual void setBusy(bool busy) = 0;
    /// Lets pending window messages run (repaints), once.
    virtual void processPendingEvents() = 0;
    virtual void setClipboardText(const QString &text) = 0;
    /// Moves the focus to the next control (forward) or the previous one.
    virtual void moveFocus(bool forward) = 0;
};
