#include "ColourNumber.h"

namespace ColourNumber {

std::optional<QColor> rgb(quint32 number)
{
    if (isSystem(number))
        return std::nullopt;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QPalette::ColorRole systemRole(quint32 index)
{
    switch (index) {
    case 1: // desktop
    case 4: // menu
    case 10: // active border
    case 11: // inactive border
        return QPalette::Window;
    case 2: // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 3: // inactive caption
    case 12: // application workspace
    case 16: // button shadow
        return QPalette::Dark;
    case 5: // window
        return QPalette::Base;
    case 6: // window frame
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 7: // menu text
        return QPalette::WindowText;
    case 9: // caption text
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 0: // scroll bar
    case 15: // button face
        return QPalette::Button;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    default: // 8 window text, 19 inactive caption text and the rest
        return QPalette::Text;
    }
}

QColor toColour(quint32 number, const QPalette &palette)
{
    if (const std::optional<QColor> colour = rgb(number))
        return *colour;
    return palette.color(QPalette::Active, systemRole(number & 0xFFu));
}

} // namespace ColourNumber
