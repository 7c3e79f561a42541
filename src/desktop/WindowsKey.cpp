/*
 * Translates Qt key and mouse events into the values that desktop key and mouse notifications
 * carry: a Windows-style key code, a Shift/Ctrl/Alt mask, the typed character and a button mask.
 * The four functions keep no state and do not depend on each other. keyCode and keyAscii accept a
 * null event and return 0 for it.
 */
#include "WindowsKey.h"

#include "Keys.h"

#include <QKeyEvent>
#include <QString>

namespace WindowsKey {

// Contiguous Qt ranges are mapped by offset first, so the switch only lists keys that have no
// range.
int keyCode(const QKeyEvent *event)
{
    if (!event)
        return 0;
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // The keypad modifier picks the numeric-keypad code: Key_7 gives 96 + 7 = 103 from the keypad
    // and 48 + 7 = 55 from the main row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : 48 + (key - Qt::Key_0);
    // Example: Key_C gives 65 + 2 = 67, whether or not Shift is held.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    // Qt numbers F1 to F24 consecutively, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // One key a line, as the table it is.
    // clang-format off
    switch (key) {
    case Qt::Key_Backspace: return Keys::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Keys::Tab;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Keys::Enter;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return Keys::Escape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return Keys::Left;
    case Qt::Key_Up: return Keys::Up;
    case Qt::Key_Right: return Keys::Right;
    case Qt::Key_Down: return Keys::Down;
    case Qt::Key_Insert: return Keys::Insert;
    case Qt::Key_Delete: return Keys::Delete;
    // Shifted digits of a US keyboard: the key is the digit's.
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_ParenLeft: return 57;
    // These five characters exist both on the keypad and on the main keyboard, so the keypad
    // modifier decides. For example, "+" off the keypad is the shifted "=" key (187), the same
    // code that Key_Equal gives.
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    // Any key not listed has no code, and the notification carries 0.
    default: return 0;
    }
    // clang-format on
}

// Each held modifier sets its own bit, so combinations add up: Ctrl+Shift gives ShiftMask |
// CtrlMask.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= Keys::ShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= Keys::CtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= Keys::AltMask;
    return shift;
}

// The checks run in order of priority: named keys, then Ctrl+letter, then the platform's text.
// This way Enter, Backspace and control characters do not depend on what text a platform attaches
// to them.
int keyAscii(const QKeyEvent *event)
{
    if (!event)
        return 0;
    const int key = event->key();
    // Named here, since not every platform gives these keys a text.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Keys::Enter;
    if (key == Qt::Key_Backspace)
        return Keys::Backspace;
    // Ctrl+letter types the letter's control character, whatever text the platform gives.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt is excluded so that Ctrl+Alt combinations fall through to the text the platform reports.
    // Example: Ctrl+C gives Key_C - Key_A + 1 = 3.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A
        && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit is returned, even when the event's text holds several characters.
    const int c = text.at(0).unicode();
    // Delete types no character in a text box.
    return c == Keys::DeleteCharacter ? 0 : c;
}

// Buttons held together add up: left and right together give 3.
int mouseButton(Qt::MouseButtons buttons)
{
    int button = 0;
    if (buttons & Qt::LeftButton)
        button |= 1;
    if (buttons & Qt::RightButton)
        button |= 2;
    if (buttons & Qt::MiddleButton)
        button |= 4;
    return button;
}

} // namespace WindowsKey
