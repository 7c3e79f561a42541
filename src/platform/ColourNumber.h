#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

/// Colour numbers as the controls keep them: 24-bit RGB with red in the low byte, or
/// 0x80000000 plus the index of a system colour (5 window, 8 window text, 15 button face...),
/// which takes its colour from the palette in use.
namespace ColourNumber {

constexpr quint32 SystemFlag = 0x80000000u;

constexpr bool isSystem(quint32 number)
{
    return (number & SystemFlag) != 0;
}

/// The RGB colour of a number; nullopt for a system colour.
std::optional<QColor> rgb(quint32 number);
/// The palette role that stands for a system colour index.
QPalette::ColorRole systemRole(quint32 index);
/// The colour of a number: its RGB, or the active colour of the system colour's role in
/// `palette`.
QColor toColour(quint32 number, const QPalette &palette);

} // namespace ColourNumber
