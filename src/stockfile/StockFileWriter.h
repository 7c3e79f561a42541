#pragma once

#include "StockDeclaration.h"
#include "StockFileFormat.h"

#include "Result.h"

#include <QByteArray>
#include <QString>

/// Turns a stock declaration into the bytes of its stock file and writes them to a path.
///
/// Values go into the file as their controls show them, after fixed changes: the CNPJ keeps
/// its digits and upper-case letters (an alphanumeric CNPJ), Inscricao its digits only
/// (SoNumero); Nome, Codigo, Descricao and Unidade lose their
/// accents (SemAcento); the numbers lose their "." group separators. A value that would break
/// its record ("|", or any character below code 32: CR, LF, NUL...) is refused with a message
/// that names it, and nothing is written. Control characters are C0 (CR, LF, NUL...), DEL,
/// C1 (U+0080-U+009F, NEL among them) and the line and paragraph separators U+2028/U+2029:
/// every one of them splits a line for some reader.
namespace StockFileWriter {

/// Whether the character would break a record of the file, and so is refused in any value.
constexpr bool breaksRecord(char16_t c)
{
    return c < 0x20 || c == StockFileFormat::Separator || (c >= 0x7F && c <= 0x9F) || c == 0x2028
        || c == 0x2029;
}
/// Whether any character of the text would.
bool breaksRecord(QStringView text);

/// The file's bytes (byte order mark, then the records in UTF-8); on a refused value, the
/// failure's message names it and its source is the field or column name.
Result<QByteArray> encode(const StockDeclaration &declaration);

/// Encodes and writes the file in one piece through a temporary file in the same folder
/// that replaces the target only once complete: on any failure the file that was there
/// stays whole and no temporary file remains. Only a regular file is replaced (a folder,
/// FIFO, socket or device is refused with a message naming it); the replacement keeps the
/// old file's permission bits, and the folder is synced after the rename so that the
/// new name survives a crash.
Result<void> write(const StockDeclaration &declaration, const QString &path);

QString creationFailedMessage(const QString &systemDescription);
QString writingFailedMessage(const QString &systemDescription);

} // namespace StockFileWriter
