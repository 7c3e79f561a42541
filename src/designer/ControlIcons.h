#pragma once

#include <QIcon>

/// The widget box's icons of the three controls, drawn rather than read from files so that the
/// plugin needs no image format plugin.
namespace ControlIcons {
/// A text box holding "1,0".
QIcon text();
/// A grid with a title row.
QIcon grid();
/// A code box, a name box and the search button's magnifier.
QIcon lookup();
} // namespace ControlIcons
