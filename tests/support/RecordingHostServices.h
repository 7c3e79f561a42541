#pragma once

#include "HostServices.h"

#include <QList>
#include <QStringList>

#include <functional>

/// HostServices for tests and benchmarks: keeps every message and question, answers questions
/// from a script (Yes when the script is empty, unless told otherwise) and counts the other
/// calls.
class RecordingHostServices : public HostServices
{
public:
    void message(const QString &text) override;
    bool ask(const QString &text, bool defaultNo) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void setClipboardText(const QString &text) override;
    void moveFocus(bool forward) override;

    QStringList messages; ///< every message shown, in order
    QStringList questions; ///< every question asked, in order
    QList<bool> answers; ///< answers given to the next questions, first one first
    bool defaultAnswer = true; ///< the answer once the script is used up
    QList<bool> busyChanges; ///< every setBusy call
    int pendingEventRuns = 0;
    QString clipboard;
    QList<bool> focusMoves; ///< true forward, false backward

    /// Called for each message as it is shown (a test acts inside the message box).
    std::function<void(const QString &)> onMessage;

    bool isBusy() const { return !busyChanges.isEmpty() && busyChanges.last(); }
};
