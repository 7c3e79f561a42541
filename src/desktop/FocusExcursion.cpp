/*
 * begin connects to the application's focusChanged signal and keeps the watch alive until end().
 * Each focus change either ends the watch, ignores a state that still counts as away, or runs the
 * callback once.
 */
#include "FocusExcursion.h"

#include <QApplication>
#include <QMenuBar>

bool FocusExcursion::isTemporary(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason;
}

void FocusExcursion::begin(QWidget *owner, std::function<void()> left)
{
    end();
    m_owner = owner;
    m_left = std::move(left);
    m_watch = QObject::connect(qApp, &QApplication::focusChanged, owner,
        [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void FocusExcursion::end()
{
    if (m_watch)
        QObject::disconnect(m_watch);
    m_watch = {};
    m_left = nullptr;
}

void FocusExcursion::focusChanged(QWidget *now)
{
    // The owner was destroyed (the QPointer is null), so there is nothing left to watch.
    if (!m_owner) {
        end();
        return;
    }
    if (now == m_owner || m_owner->isAncestorOf(now)) {
        end();
        return;
    }
    // Still away: no focus (another application), a popup or a dialog (windows of their
    // own), or the menu bar.
    if (!now || now->window() != m_owner->window() || qobject_cast<QMenuBar *>(now))
        return;
    // The callback is moved out because end() clears m_left; it runs only after the watch is gone.
    const std::function<void()> left = std::move(m_left);
    end();
    if (left)
        left();
}
