#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

/// The member of `all` whose name (given by `nameOf`) is exactly `name` (letter case counts,
/// as in the JSON keys), if any.
template <typename Enum, std::size_t Count, typename NameOf>
std::optional<Enum> findByName(QStringView name, const std::array<Enum, Count> &all, NameOf nameOf)
{
    for (Enum member : all) {
        if (name == nameOf(member))
            return member;
    }
    return std::nullopt;
}
