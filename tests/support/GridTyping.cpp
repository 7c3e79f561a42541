/*
 * Drives an OrvGrade1Model the way the keyboard and mouse would, through the model's own key and
 * click handlers. Each call first looks at the focus. In an editor, keys go to the editor
 * handlers. On the grid, they go to the grid handlers, and arrow keys then move the current cell
 * as the view would. Any other focus ignores the key.
 */
#include "GridTyping.h"

#include "GridEditor.h"
#include "Keys.h"

namespace GridTyping {

namespace {

using Focus = OrvGrade1Model::Focus;

// The single-line editor and the multi-line one both count as editing.
bool inEditor(const OrvGrade1Model &grid)
{
    return grid.focus() == Focus::Editor || grid.focus() == Focus::MultiEditor;
}

/// What a real editor does with a character its filter let through.
void applyTyped(GridEditor &ed, int KeyAscii)
{
    // Enter inserts a line break only in a multi-line editor; codes 32 to 0xFFFF insert that
    // character; other control codes are dropped.
    if (KeyAscii == Keys::Backspace)
        ed.backspace();
    else if (KeyAscii == Keys::Enter && ed.isMultiLine())
        ed.insert(QStringLiteral("\n"));
    else if (KeyAscii >= 32 && KeyAscii <= 0xFFFF)
        ed.insert(QString(QChar(char16_t(KeyAscii))));
}

} // namespace

void typeCharacter(OrvGrade1Model &grid, QChar c)
{
    int key = c.unicode();
    if (inEditor(grid)) {
        // The editor is picked before the key press, since the filter may move the focus away.
        GridEditor &ed = grid.focus() == Focus::MultiEditor ? grid.multiEditor()
                                                            : grid.editor(grid.focusedEditor());
        const Focus before = grid.focus();
        grid.editorKeyPress(key);
        // The character is typed only if key is still nonzero after the filter, the focus kind is
        // unchanged and the editor is still visible.
        if (key != 0 && grid.focus() == before && ed.isVisible())
            applyTyped(ed, key);
        return;
    }
    if (grid.focus() == Focus::Grid)
        grid.gridKeyPress(key);
}

void typeText(OrvGrade1Model &grid, const QString &text)
{
    for (QChar c : text)
        typeCharacter(grid, c);
}

void pressKey(OrvGrade1Model &grid, int KeyCode, int Shift)
{
    int code = KeyCode;
    int shift = Shift;
    if (inEditor(grid)) {
        grid.editorKeyDown(code, shift);
        // Reset so the key-up sees the pressed key and shift again, whatever the key-down handler
        // left in them.
        code = KeyCode;
        shift = Shift;
        grid.editorKeyUp(code, shift);
        return;
    }
    if (grid.focus() != Focus::Grid)
        return;
    grid.gridKeyDown(code, shift);
    // The move uses code and shift as gridKeyDown left them; with any modifier the cell stays put.
    if (shift != OrvGrade1Model::ShiftNone)
        return;
    FlexGrid &cells = grid.grid();
    switch (code) {
    case Keys::Left:
        cells.setCol(grid.Col() - 1);
        break;
    case Keys::Right:
        cells.setCol(grid.Col() + 1);
        break;
    case Keys::Up:
        // Up stops at the first non-fixed row: with one fixed row and Row 1, nothing moves.
        if (grid.Row() > grid.FixedRows())
            cells.setRow(grid.Row() - 1);
        break;
    case Keys::Down:
        cells.setRow(grid.Row() + 1);
        break;
    default:
        break;
    }
}

void clickCell(OrvGrade1Model &grid, int row, int col)
{
    // The current cell changes before the grid takes the focus and the click, as in a real click.
    grid.grid().setCurrentCell(row, col);
    grid.focusGrid();
    grid.gridClick();
}

} // namespace GridTyping
