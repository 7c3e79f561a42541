#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 read ARQUIVO`: the reopen command of the window on the file, and the declaration
/// it put into the window printed as JSON.
namespace ReadCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ReadCommand
