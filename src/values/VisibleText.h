#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

/// Texts from outside quoted in a message so that every character can be seen: a character
/// that shows as nothing (a byte order mark, a zero-width or no-break space, a soft hyphen,
/// a control character, a lone surrogate) is written by its code point, "<U+FEFF>21,90",
/// where it would otherwise hide the reason a value is refused.
namespace VisibleText {

/// Whether the character shows as nothing or as a plain blank that it is not: control,
/// format, surrogate, private-use and unassigned code points and every separator but the
/// plain blank (U+0020).
bool isInvisible(char32_t c);
/// "<U+FEFF>", "<U+1D173>".
QString name(char32_t c);
/// The text with each invisible character by its name.
QString shown(QStringView text);
/// shown() between double quotes; a text longer than `maxLength` characters is cut there,
/// with "…" after it.
QString quoted(QStringView text, qsizetype maxLength = 40);
/// The first invisible character of the text, if any.
std::optional<char32_t> firstInvisible(QStringView text);
/// The UTF-8 text with every character it holds, a leading byte order mark included
/// (QString::fromUtf8 drops that one, and with it the reason a value is refused).
QString fromUtf8(QByteArrayView bytes);
/// A character as a reason names it: "\"x\"" when it can be seen, "<U+FEFF>" when not.
QString character(char32_t c);

} // namespace VisibleText
