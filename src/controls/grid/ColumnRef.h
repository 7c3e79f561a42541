#pragma once

#include <QString>

/// A grid column given by its index or by its name (FieldName). Built implicitly from an int
/// or a text; a text that reads as a number ("10", "1,0") is the index itself, never a name.
class ColumnRef
{
public:
    ColumnRef(int index);
    ColumnRef(const QString &text);
    ColumnRef(const char *text);

    bool isIndex() const { return m_isIndex; }
    /// The index (isIndex); a number beyond the int range gives INT_MAX or INT_MIN, which no
    /// grid has.
    int index() const { return m_index; }
    /// The name (not isIndex), as passed: untrimmed, letter case kept.
    const QString &name() const { return m_text; }
    /// The reference as passed, for messages: "12" for the index 12 or the text "12".
    QString text() const;

private:
    QString m_text;
    int m_index = -1;
    bool m_isIndex = false;
};
