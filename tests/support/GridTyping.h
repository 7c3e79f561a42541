#pragma once

#include "OrvGrade1Model.h"

#include <QChar>
#include <QString>

/// The keyboard and the mouse of a grid without its widget, for tests and benchmarks: what
/// the real editors and the view do with a key, driven through the model's own notifications.
namespace GridTyping {

/// One character to the focused editor (the filter, then typing into it) or to the grid.
void typeCharacter(OrvGrade1Model &grid, QChar c);
void typeText(OrvGrade1Model &grid, const QString &text);
/// A key going down and up where the focus is; arrows move the current cell in the grid.
void pressKey(OrvGrade1Model &grid, int KeyCode, int Shift = OrvGrade1Model::ShiftNone);
/// A click on a cell: the cell change, then the focus.
void clickCell(OrvGrade1Model &grid, int row, int col);

} // namespace GridTyping
