#pragma once

/// The numbers of the controls' key notifications: KeyDown / KeyUp give a key code (the
/// desktop's virtual-key code), KeyPress a character code (KeyAscii). Backspace, Tab, Enter
/// and Escape have the same number in both.
namespace Keys {

// Both a key code and a character code.
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;

// Key codes.
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int LetterC = 67;
constexpr int F1 = 112;
constexpr int F12 = 123;

// Character codes.
/// What the Delete key would type; no control takes it as a character.
constexpr int DeleteCharacter = 127;

// The Shift argument: the states added.
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

} // namespace Keys
