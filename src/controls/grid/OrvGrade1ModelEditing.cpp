// OrvGrade1Model: the editors, the focus and the keys, and the keyboard without a widget.
#include "OrvGrade1Model.h"

#include "HostServices.h"
#include "Keys.h"

namespace {

/// A typed character in its column's letter case (Maiusculo wins over Minusculo).
QChar casedCharacter(QChar ch, bool lower, bool upper)
{
    if (lower)
        ch = ch.toLower();
    if (upper)
        ch = ch.toUpper();
    return ch;
}

bool isDigitChar(int c)
{
    return c >= '0' && c <= '9';
}

/// Removes the blanks (spaces) at the end of a text.
QString trimRight(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text.truncate(n);
    return text;
}

bool isBlank(const QString &text)
{
    return trimRight(text).isEmpty();
}

} // namespace

// ---- editors ----

GridEditor &OrvGrade1Model::editor(int column)
{
    if (column < 0 || column >= int(m_editors.size()))
        return m_detached;
    return *m_editors[std::size_t(column)];
}

const GridEditor &OrvGrade1Model::editor(int column) const
{
    if (column < 0 || column >= int(m_editors.size()))
        return m_detached;
    return *m_editors[std::size_t(column)];
}

bool OrvGrade1Model::isEditing() const
{
    if (m_multi.isVisible())
        return true;
    for (const auto &e : m_editors) {
        if (e->isVisible())
            return true;
    }
    return false;
}

void OrvGrade1Model::PosicionaEditor()
{
    if (m_editCol >= 0 && m_editCol < int(m_editors.size()) && m_editors[m_editCol]->isVisible())
        commitEditor(m_editCol);
    // An open multi-line edit is committed too: placing the editor over another cell would
    // otherwise load that cell's text over what the user typed.
    if (m_multi.isVisible())
        commitMulti();

    m_editRow = Row();
    const int col = Col();
    const Column *c = column(col);
    if (!c || !m_grid->isValidCell(Row(), col))
        return;
    const QRect cell = m_grid->cellRect();
    const QString text = m_grid->TextMatrix(Row(), col);
    if (c->MultiLine) {
        m_multi.setMaxLength(c->TamanhoMaximo);
        m_multi.setGeometry(cell);
        m_multi.setText(text);
        m_multiRow = Row();
        m_multiCol = col;
        return;
    }
    if (col >= int(m_editors.size()))
        return;
    GridEditor &ed = *m_editors[col];
    QRect g = ed.geometry();
    g.moveTopLeft(cell.topLeft());
    if (m_grid->ColWidth(col) > 0)
        g.setWidth(cell.width()); // a hidden column leaves the editor's width as it was
    g.setHeight(cell.height());
    ed.setGeometry(g);
    ed.setText(text);
}

void OrvGrade1Model::moveFocus(Focus target, int editorIndex)
{
    if (target != Focus::Editor)
        editorIndex = -1;
    if (target == Focus::Editor && (editorIndex < 0 || editorIndex >= int(m_editors.size())))
        return;
    if (target == m_focus && editorIndex == m_focusEditor)
        return;
    const Focus old = m_focus;
    const int oldEditor = m_focusEditor;
    m_focus = target;
    m_focusEditor = editorIndex;
    Q_EMIT focusRequested(target, editorIndex);
    // The one losing the focus hears of it first, then the one getting it.
    if (old == Focus::Editor)
        editorLostFocus(oldEditor);
    else if (old == Focus::MultiEditor)
        multiLostFocus();
    if (m_focus == target && m_focusEditor == editorIndex && target == Focus::Editor)
        editorGotFocus(editorIndex);
}

void OrvGrade1Model::editorGotFocus(int index)
{
    m_editRow = Row();
    m_editCol = index;
    const Column *c = column(Col());
    if (c && !c->Formatacao.isEmpty()) {
        GridEditor &ed = *m_editors[index];
        const QString stripped = stripMask(Col(), ed.text());
        if (stripped != ed.text()) {
            const bool atStart = ed.cursorPosition() == 0; // opened by Enter: caret stays first
            ed.setText(stripped);
            if (atStart)
                ed.setCursorPosition(0);
        }
    }
}

void OrvGrade1Model::editorLostFocus(int index)
{
    commitEditor(index);
}

void OrvGrade1Model::multiLostFocus()
{
    commitMulti();
}

void OrvGrade1Model::commitEditor(int index)
{
    m_host.processPendingEvents();
    if (index < 0 || index >= int(m_editors.size()))
        return;
    GridEditor &ed = *m_editors[index];
    if (!ed.isVisible())
        return; // committed or abandoned already
    const int row = m_editRow;
    const int col = m_editCol;
    // Ended in place (Enter, Tab, focus leaving) rather than by moving to another cell:
    // only then does the current cell advance.
    const bool inPlace = Row() == row && Col() == col;
    const QString oldValue = m_grid->TextMatrix(row, col);
    ed.setVisible(false);
    m_grid->setTextMatrix(row, col, ed.text());
    ed.setText(QString());
    m_grid->setTextMatrix(row, col, formatCell(col, m_grid->TextMatrix(row, col), false));

    bool cancel = false;
    Q_EMIT AfterEdit(row, col, oldValue, cancel);
    if (cancel) {
        m_grid->setCurrentCell(row, col);
        m_grid->setTextMatrix(row, col, oldValue);
        return;
    }
    if (inPlace && col < Cols() - 1 && !NoAdvance(col))
        m_grid->setCol(col + 1);
}

void OrvGrade1Model::commitMulti()
{
    if (!m_multi.isVisible())
        return;
    QString text = m_multi.text();
    if (!isBlank(text))
        text = trimRight(text);
    // The last line break goes: "\r\n" as a text box writes it, or a lone "\n" as Qt's
    // editors do (cutting two characters then would eat the last typed one).
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n'))
        text.chop(1);
    if (!isBlank(text))
        text = trimRight(text);

    const int row = m_multiRow;
    const int col = m_multiCol;
    const bool inPlace = Row() == row && Col() == col;
    const QString oldValue = m_grid->TextMatrix(row, col);
    m_multi.setVisible(false);
    m_grid->setTextMatrix(row, col, text);
    m_multi.setText(QString());

    const int rowBefore = Row();
    bool cancel = false;
    Q_EMIT AfterEdit(row, col, oldValue, cancel);
    if (cancel) {
        m_grid->setTextMatrix(row, col, oldValue);
        return;
    }
    if (inPlace && Row() == rowBefore && Col() < Cols() - 1)
        m_grid->setCol(Col() + 1);
    focusGrid();
}

void OrvGrade1Model::abandonEdit()
{
    GridEditor *ed = nullptr;
    if (m_focus == Focus::MultiEditor)
        ed = &m_multi;
    else if (m_focus == Focus::Editor)
        ed = m_editors[m_focusEditor].get();
    if (!ed)
        return;
    ed->setText(m_grid->Text());
    ed->setVisible(false);
    focusGrid();
}

void OrvGrade1Model::openEditor(QChar typed, bool enter)
{
    PosicionaEditor();
    const int col = Col();
    const Column *c = column(col);
    if (!c || !m_grid->isValidCell(Row(), col))
        return;
    const bool multi = c->MultiLine;
    if (!multi && col >= int(m_editors.size()))
        return;
    GridEditor &ed = multi ? m_multi : *m_editors[col];
    if (enter) {
        ed.setCursorPosition(0);
        ed.setVisible(true);
        if (multi)
            focusMultiEditor();
        else
            focusEditor(col);
        if (c->AutoSelecao)
            ed.selectAll();
        return;
    }
    ed.setVisible(true);
    ed.setText(c->AutoSelecao ? QString(typed) : m_grid->TextMatrix(Row(), col) + typed);
    if (multi)
        focusMultiEditor();
    else
        focusEditor(col);
}

// ---- keys ----

void OrvGrade1Model::gridKeyDown(int &KeyCode, int &Shift)
{
    Q_EMIT KeyDown(KeyCode, Shift);
    if (KeyCode == KeyCodeInsert && Shift == ShiftNone) {
        if (m_allowAddNew)
            AddItem();
    } else if (KeyCode == KeyCodeInsert && Shift == ShiftCtrl) {
        if (m_allowAddNew)
            Insert(Row());
    } else if (KeyCode == KeyCodeDelete && Shift == ShiftCtrl) {
        if (m_allowDelete)
            RemoveItem(Row());
    } else if (KeyCode == KeyCodeF12 && Shift == ShiftCtrl) {
        exportHeader();
    }
}

void OrvGrade1Model::gridKeyPress(int &KeyAscii)
{
    Q_EMIT KeyPress(KeyAscii);
    if (KeyAscii == 0 || KeyAscii == Keys::Backspace || KeyAscii == Keys::Escape)
        return;
    const Column *c = column(Col());
    const bool editable = m_allowEdit && c && !c->ColDisabled;
    if (KeyAscii == Keys::Enter) {
        if (editable) {
            KeyAscii = 0;
            openEditor(QChar(), true);
        }
        return;
    }
    // Other control characters (Ctrl+letters, Tab) would put invisible characters into the
    // cell: they are left to the component, which ignores them.
    if (KeyAscii < 32 || KeyAscii > 0xFFFF || !editable)
        return;
    if (c->Numerico && KeyAscii != '-' && !isDigitChar(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    const QChar ch = casedCharacter(QChar(char16_t(KeyAscii)), c->Minusculo, c->Maiusculo);
    KeyAscii = 0;
    openEditor(ch, false);
}

void OrvGrade1Model::editorKeyDown(int &KeyCode, int &Shift)
{
    Q_EMIT KeyDown(KeyCode, Shift);
    if (m_focus == Focus::Editor) {
        m_editRow = Row();
        m_editCol = m_focusEditor;
    }
}

void OrvGrade1Model::editorKeyUp(int &KeyCode, int &Shift)
{
    Q_EMIT KeyUp(KeyCode, Shift);
}

void OrvGrade1Model::editorKeyPress(int &KeyAscii)
{
    Q_EMIT KeyPress(KeyAscii);
    if (KeyAscii == 0 || KeyAscii == Keys::Backspace)
        return;
    if (KeyAscii == Keys::Escape) {
        KeyAscii = 0;
        abandonEdit();
        return;
    }
    if (m_focus == Focus::MultiEditor) {
        const Column *c = column(m_multiCol);
        if (c && KeyAscii >= 32 && KeyAscii <= 0xFFFF) {
            KeyAscii
                = casedCharacter(QChar(char16_t(KeyAscii)), c->Minusculo, c->Maiusculo).unicode();
        }
        return;
    }
    if (m_focus != Focus::Editor)
        return;
    const int col = m_focusEditor;
    m_editRow = Row();
    m_editCol = col;
    const Column *c = column(col);
    if (!c)
        return;
    GridEditor &ed = *m_editors[col];
    if (KeyAscii == Keys::Enter) {
        KeyAscii = 0;
        const QString text = ed.text();
        if (c->Numerico && (text.startsWith(u'-') || text.endsWith(u'-'))) {
            QString digits = text;
            digits.remove(u'-');
            ed.setText(u'-' + digits);
        }
        focusGrid(); // the editor's loss of the focus commits the edit
        return;
    }
    // A numeric column takes digits, "-" and "," only; control characters (Ctrl+V pasting
    // an unfiltered text among them) are discarded like any other character.
    if (c->Numerico) {
        if (KeyAscii == '.')
            KeyAscii = ',';
        if (KeyAscii == ',') {
            if (ed.text().contains(u','))
                KeyAscii = 0;
        } else if (KeyAscii != '-' && !isDigitChar(KeyAscii)) {
            KeyAscii = 0;
        }
        if (KeyAscii == 0)
            return;
    }
    if (KeyAscii < 32 || KeyAscii > 0xFFFF)
        return;
    const QChar ch = casedCharacter(QChar(char16_t(KeyAscii)), c->Minusculo, c->Maiusculo);
    KeyAscii = ch.unicode();
}

void OrvGrade1Model::gridClick()
{
    Q_EMIT Click();
}

void OrvGrade1Model::gridDblClick()
{
    Q_EMIT DblClick(); // a double-click opens no editor
}

void OrvGrade1Model::gridMouseDown(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseDown(Button, Shift, x, Y);
}

void OrvGrade1Model::gridMouseUp(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseUp(Button, Shift, x, Y);
}

void OrvGrade1Model::gridMouseMove(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseMove(Button, Shift, x, Y);
}
