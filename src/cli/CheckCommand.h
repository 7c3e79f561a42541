#pragma once

#include <QString>
#include <QStringList>

class Cat44WindowModel;
class QTextStream;

/// `cat44 check FILE|DECL.json [--json]`: lists what the declaration checker finds in a stock
/// file (read as it streams, so a file of any size) or in a declaration in JSON (put into the
/// window's model first, as `cat44 write` does, so that it is checked as it would be written).
///
/// Each finding is one line on standard output ("linha 12, Vlr.Total: aviso: ..."), or with
/// --json one JSON document listing them; a closing count, or "Nenhum problema encontrado.",
/// goes to standard error. Exit status 0 without an erro, 1 with an erro (or when the file
/// cannot be read), 2 for a command line that cannot be understood.
class CheckCommand
{
public:
    /// `arguments` after the word "check".
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    /// The findings of what the window shows, printed as run() prints them as they are found:
    /// one line each on `out`, the closing count on `err`. Failure with an erro (where no
    /// clerk can be asked, a file is not written then: WriteCheck), or when `out` cannot be
    /// written.
    static int printFindings(const Cat44WindowModel &window, QTextStream &out, QTextStream &err);
};
