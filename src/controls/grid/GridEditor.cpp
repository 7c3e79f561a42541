/*
 * Holds a text box's state without a widget. Each mutator updates the text, caret and selection as
 * a text box would, then calls changed(), which runs the owner's handler. setVisible and
 * setGeometry skip a value that has not changed; the other setters always announce.
 */
#include "GridEditor.h"

#include <algorithm>

void GridEditor::setText(const QString &text)
{
    // With a maximum of 5, "abcdefg" is kept as "abcde" and the caret goes to 5.
    m_text = m_maxLength > 0 && text.size() > m_maxLength ? text.left(m_maxLength) : text;
    m_cursor = int(m_text.size());
    m_selectionStart = m_cursor;
    m_selectionLength = 0;
    changed();
}

void GridEditor::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed();
}

void GridEditor::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    changed();
}

void GridEditor::setGeometry(const QRect &twips)
{
    if (m_geometry == twips)
        return;
    m_geometry = twips;
    changed();
}

void GridEditor::setCursorPosition(int position)
{
    m_cursor = std::clamp(position, 0, int(m_text.size()));
    m_selectionStart = m_cursor;
    m_selectionLength = 0;
    changed();
}

void GridEditor::selectAll()
{
    m_selectionStart = 0;
    m_selectionLength = int(m_text.size());
    m_cursor = m_selectionLength;
    changed();
}

void GridEditor::insert(const QString &typed)
{
    int from = m_cursor;
    int removed = 0;
    if (m_selectionLength > 0) {
        from = m_selectionStart;
        removed = m_selectionLength;
    }
    QString insertion = typed;
    if (m_maxLength > 0) {
        // room counts what the text can take once the selection is gone. With a maximum of 10, a
        // text of 8 and a selection of 3, room is 5, so a pasted "abcdefg" goes in as "abcde".
        const int room = m_maxLength - (int(m_text.size()) - removed);
        if (room <= 0)
            return; // a full box takes no more characters
        insertion = insertion.left(room);
    }
    m_text.replace(from, removed, insertion);
    m_cursor = from + int(insertion.size());
    m_selectionStart = m_cursor;
    m_selectionLength = 0;
    changed();
}

void GridEditor::backspace()
{
    if (m_selectionLength > 0) {
        m_text.remove(m_selectionStart, m_selectionLength);
        m_cursor = m_selectionStart;
    } else if (m_cursor > 0) {
        m_text.remove(m_cursor - 1, 1);
        --m_cursor;
    } else {
        return;
    }
    m_selectionStart = m_cursor;
    m_selectionLength = 0;
    changed();
}
