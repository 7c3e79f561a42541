#pragma once

#include <Qt>

class QKeyEvent;

/// The values of the desktop key and mouse notifications that the controls raise (KeyDown,
/// KeyUp, KeyPress, MouseDown...), read from Qt events. One mapping for every control, so that a
/// host sees the same KeyCode for the same key whichever control has the focus.
namespace WindowsKey {

/// The KeyCode of a key: the Windows virtual-key code (8 Backspace, 13 Enter, 37-40 arrows,
/// 45 Insert, 46 Delete, 48-57 digits, 65-90 letters, 96-105 keypad digits, 112-135 F1-F24,
/// 186-222 the punctuation keys of a US keyboard...); a shifted punctuation character gives
/// its key's code ("(" is the 9 key: 57). 0 for a key that has none, and for no event.
int keyCode(const QKeyEvent *event);

/// The Shift argument: 1 Shift, 2 Ctrl, 4 Alt, added.
int shiftState(Qt::KeyboardModifiers modifiers);

/// The KeyPress character of a key press: Enter 13, Backspace 8, Ctrl+letter the control
/// character of that letter (Ctrl+C: 3), otherwise the first UTF-16 unit of the text the
/// key types (a character outside the BMP gives its first half, so that a filter can still
/// refuse it). 0 when it types none: no text, Delete (127), no event. Tab gives 9; whether
/// Tab is a character or a focus move is the control's choice.
int keyAscii(const QKeyEvent *event);

/// The Button argument of the mouse notifications: 1 left, 2 right, 4 middle, added.
int mouseButton(Qt::MouseButtons buttons);

} // namespace WindowsKey
