#pragma once

#include <QString>

class QFileDevice;

/// The reason of a failed file operation, in Portuguese, from the system's error number
/// (errno) or else from Qt's category of the failure: never in the machine's language, and
/// never the English of Qt's own descriptions.
class FileErrorText
{
public:
    /// The reason `file` failed. Call it right after the failing call: the system's error
    /// number is read first, and taken only when it is the one the file reports.
    static QString reason(const QFileDevice &file);
    /// The text of a system error number (ENOENT: "Arquivo ou diretório inexistente"); empty
    /// for a number the table does not know.
    static QString ofErrorNumber(int code);
    /// The text of any system error number: the table's, or "Erro N do sistema".
    static QString ofSystemError(int code);
};
