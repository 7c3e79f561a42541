/*
 * Reads and sets a QLineEdit's selection as start and length, keeping any assigned value within
 * the text.
 */
#include "BoxSelection.h"

#include <QLineEdit>

namespace BoxSelection {

qint32 start(const QLineEdit &box)
{
    return box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
}

void setStart(QLineEdit &box, qint32 start)
{
    box.setCursorPosition(qBound(0, start, int(box.text().size())));
}

qint32 length(const QLineEdit &box)
{
    return qint32(box.selectedText().size());
}

void setLength(QLineEdit &box, qint32 length)
{
    const int from = start(box);
    // The length is capped at what remains after the start: with 5 characters, a start of 3 and a
    // length of 10, it selects 2.
    box.setSelection(from, qBound(0, length, int(box.text().size()) - from));
}

} // namespace BoxSelection
