#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 import ITENS.csv [-o DECL.json]`: the CSV's items put into the window model as the
/// window's import puts them (valued where the file leaves Total or Imposto out, totals
/// following), printed or written as the declaration JSON that `read` prints.
namespace ImportCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ImportCommand
