#pragma once

#include <QStringList>

class Cat44WindowModel;
class QTextStream;
class StockFileParser;

/// `cat44 read ARQUIVO`: the reopen command of the window on the file, and the declaration
/// it put into the window printed as JSON.
namespace ReadCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

/// The part of `run` after the file is open: `parser`'s declaration put into `window` (one
/// as just loaded) and printed to `out`, messages to `err`; returns the command's status.
int print(StockFileParser &parser, Cat44WindowModel &window, QTextStream &out, QTextStream &err);

} // namespace ReadCommand
