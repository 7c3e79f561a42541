#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 export ARQUIVO -o ITENS.csv`: the items of a stock file as a spreadsheet's CSV.
namespace ExportCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ExportCommand
