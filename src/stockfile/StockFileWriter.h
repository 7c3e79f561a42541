#pragma once

#include "StockDeclaration.h"
#include "StockFileFormat.h"
#include "StockItemSource.h"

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
/// that names it, and nothing is written (RecordBreak).
namespace StockFileWriter {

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

/// The same with the items taken one by one from `items`: the header and totals are those of
/// `fields`, whose own items are not read. The file is encoded and written in chunks, so
/// that no copy of the whole file is held in memory.
Result<void> write(const StockDeclaration &fields, StockItemSource &items, const QString &path);

QString creationFailedMessage(const QString &systemDescription);
QString writingFailedMessage(const QString &systemDescription);

} // namespace StockFileWriter
