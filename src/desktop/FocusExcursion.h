#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

/// The focus leaves a control for a while without the clerk leaving it: another window is
/// activated, a popup opens, or the menu bar is entered from the keyboard (Alt, or a menu's
/// Alt+letter), which gives the focus back when it closes. A control keeps its edit open
/// through such an excursion, and is left only if the focus then settles on another widget
/// of its own window (a click elsewhere while the menu bar is highlighted gives no focus back).
class FocusExcursion
{
public:
    FocusExcursion() = default;
    FocusExcursion(const FocusExcursion &) = delete;
    FocusExcursion &operator=(const FocusExcursion &) = delete;
    ~FocusExcursion() { end(); }

    /// True for the reasons of a focus loss that are no leave.
    static bool isTemporary(Qt::FocusReason reason);

    /// Watches the focus after a temporary loss by `owner` (the control; its children count as
    /// it): `left` runs once if the focus settles on a widget of the owner's window that is
    /// neither the owner nor the menu bar.
    void begin(QWidget *owner, std::function<void()> left);
    /// The focus is back (or the watch is no longer wanted).
    void end();

private:
    void focusChanged(QWidget *now);

    QPointer<QWidget> m_owner;
    std::function<void()> m_left;
    QMetaObject::Connection m_watch;
};
