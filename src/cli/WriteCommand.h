#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 write DECL.json -o ARQUIVO [--revalue]`: the declaration put into the window model
/// as a clerk would type it, then the window's write command to ARQUIVO.
namespace WriteCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace WriteCommand
