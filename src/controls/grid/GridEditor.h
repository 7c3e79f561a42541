#pragma once

#include <QRect>
#include <QString>

#include <functional>

/// One in-place editor of the grid as the model sees it: text, caret and selection,
/// visibility, maximum length and geometry (twips within the control). The widget shows a
/// real QLineEdit or QTextEdit over it and keeps both in step; without a widget, typing is
/// simulated by insert() and backspace(), as a text box would do it.
class GridEditor
{
public:
    explicit GridEditor(bool multiLine = false)
        : m_multiLine(multiLine)
    {
    }

    bool isMultiLine() const { return m_multiLine; }

    const QString &text() const { return m_text; }
    /// As a text box: the text is cut to the maximum length, the caret goes to the end and
    /// the selection is dropped.
    void setText(const QString &text);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    /// 0: no limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &twips);

    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    int selectionStart() const { return m_selectionStart; }
    int selectionLength() const { return m_selectionLength; }
    void selectAll();

    /// Typing: replaces the selection (or inserts at the caret) within the maximum length.
    void insert(const QString &typed);
    /// Deletes the selection, or the character before the caret.
    void backspace();

    /// Called after every change, so that the owner can announce it.
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    void changed()
    {
        if (m_onChange)
            m_onChange();
    }

    QString m_text;
    QRect m_geometry;
    int m_maxLength = 0;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    bool m_visible = false;
    bool m_multiLine = false;
    std::function<void()> m_onChange;
};
