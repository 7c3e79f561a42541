#pragma once

#include <QtGlobal>

class QLineEdit;

/// SelStart and SelLength of a text box, as the controls' boxes give and take them: the
/// start is the selection's, or the caret's when nothing is selected; an assignment is kept
/// within the text.
namespace BoxSelection {

qint32 start(const QLineEdit &box);
/// Puts the caret at `start` (within the text), which ends the selection.
void setStart(QLineEdit &box, qint32 start);
qint32 length(const QLineEdit &box);
/// Selects `length` characters from the start, at most up to the end of the text.
void setLength(QLineEdit &box, qint32 length);

} // namespace BoxSelection
