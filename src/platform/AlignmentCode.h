#pragma once

#include <Qt>

#include <optional>

/// The Alignment setting of a field or a label: 0 left, 1 right, 2 centre.
namespace AlignmentCode {

constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Center = 2;

/// The horizontal Qt alignment of a code; nullopt for a code outside 0-2.
constexpr std::optional<Qt::Alignment> horizontal(int code)
{
    switch (code) {
    case Left:
        return Qt::Alignment(Qt::AlignLeft);
    case Right:
        return Qt::Alignment(Qt::AlignRight);
    case Center:
        return Qt::Alignment(Qt::AlignHCenter);
    default:
        return std::nullopt;
    }
}

} // namespace AlignmentCode
