/*
 * Records every HostServices call in public members for tests to inspect; ask() answers from the
 * front of the script, then defaultAnswer once it is empty.
 */
#include "RecordingHostServices.h"

void RecordingHostServices::message(const QString &text)
{
    messages.append(text);
    if (onMessage)
        onMessage(text);
}

bool RecordingHostServices::ask(const QString &text, bool)
{
    questions.append(text);
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void RecordingHostServices::setBusy(bool busy)
{
    busyChanges.append(busy);
}

void RecordingHostServices::processPendingEvents()
{
    ++pendingEventRuns;
}

void RecordingHostServices::setClipboardText(const QString &text)
{
    clipboard = text;
}

void RecordingHostServices::moveFocus(bool forward)
{
    focusMoves.append(forward);
}
