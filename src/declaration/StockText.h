#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

/// The text with accented letters replaced by plain ones and a few marks ("_", "'", "¨", "´",
/// "`", "~", "^", "}", "{", "º") by blanks; one character for one, so the length is kept.
QString SemAcento(QStringView Conteudo);

/// The character that SemAcento puts in place of `c` (`c` itself when it has no replacement).
char16_t withoutAccent(char16_t c);

/// The decimal digits "0" to "9" of the text, in their order.
QString SoNumero(QStringView Variavel);

/// The UTF-8 byte order mark (EF BB BF): in front of the stock file and of the CSV the
/// program writes, and skipped where either is read.
inline constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

/// The UTF-8 bytes of the whole text, NUL characters included. An unpaired surrogate, which
/// has no UTF-8 form, becomes U+FFFD (EF BF BD).
QByteArray ConverteUTF8(QStringView text);
/// ConverteUTF8's bytes of the text, appended to `bytes`.
void appendUtf8(QStringView text, QByteArray &bytes);

/// The bytes read as Windows-1252: Latin-1, except 0x80-0x9F which carry "€", "‚", "ƒ"...
/// (the five bytes Windows-1252 leaves unassigned keep their Latin-1 control codes).
QString fromWindows1252(QByteArrayView bytes);
/// One byte read as Windows-1252.
char16_t windows1252Char(unsigned char byte);
