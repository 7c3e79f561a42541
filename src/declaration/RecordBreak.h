#pragma once

#include <QStringView>

/// Which texts a declaration cannot hold in any of its values: a character that would split
/// or end a record of the stock file. The window refuses it as it is typed, the readers of CSV
/// and EFD files refuse it as they read, the checker and the writer refuse it before writing.
///
/// The breaking characters are the field separator "|" and every control character: C0 (CR,
/// LF, NUL...), DEL, C1 (U+0080-U+009F, NEL among them) and the line and paragraph separators
/// U+2028/U+2029; each of them splits a line for some reader.
namespace RecordBreak {

/// The separator between the fields of a record.
inline constexpr char16_t Separator = u'|';

/// Whether the character would break a record.
constexpr bool breaksRecord(char16_t c)
{
    return c < 0x20 || c == Separator || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}
/// Whether any character of the text would.
bool breaksRecord(QStringView text);

} // namespace RecordBreak
