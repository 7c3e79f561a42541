#pragma once

#include <QPixmap>

/// The pictures of the lookup field's buttons, drawn here so that the field and its help window
/// show the same ones.
namespace LookupPictures {

/// A small black arrow pointing down, 7 x 6 pixels.
QPixmap arrow();
/// Binoculars, 16 x 16 pixels.
QPixmap binoculars();

} // namespace LookupPictures
