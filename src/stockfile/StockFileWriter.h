#pragma once

#include "StockDeclaration.h"

#include <QByteArray>
#include <QString>

/// Turns a stock declaration into the bytes of its stock file and writes them to a path.
///
/// Values go into the file as their controls show them, after fixed changes: the CNPJ keeps
/// its digits and upper-case letters (an alphanumeric CNPJ), Inscricao its digits only
/// (SoNumero); Nome, Codigo, Descricao and Unidade lose their
/// accents (SemAcento); the numbers lose their "." group separators. A value that would break
/// its record ("|", or any character below code 32: CR, LF, NUL...) is refused with a message
/// that names it, and nothing is written.
class StockFileWriter
{
public:
    struct Result
    {
        bool ok = false;
        /// Empty on success; otherwise the text to show the user.
        QString message;
    };

    /// The file's bytes (byte order mark, then the records in UTF-8) in `bytes`; on a refused
    /// value, `bytes` is left empty and the result carries the message.
    static Result encode(const StockDeclaration &declaration, QByteArray &bytes);

    /// Encodes and writes the file in one piece through a temporary file in the same folder
    /// that replaces the target only once complete: on any failure the file that was there
    /// stays whole and no temporary file remains.
    static Result write(const StockDeclaration &declaration, const QString &path);

    static QString creationFailedMessage(const QString &systemDescription);
    static QString writingFailedMessage(const QString &systemDescription);
};
