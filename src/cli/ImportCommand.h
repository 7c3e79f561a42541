#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 import ITENS.csv|EFD.txt [-o DECL.json] [--arquivo ESTOQUE.txt]`: the CSV's items, or
/// the whole declaration from the inventory of an EFD ICMS/IPI file (told apart by its first
/// record, "|0000|"; with --inventario, --propriedade and --unidade), put into the window model
/// as the window's imports put them, printed or written as the declaration JSON that `read`
/// prints. With --arquivo the declaration is checked as the window checks it before writing
/// (the findings printed as `check` prints them) and, without an erro, written as the stock
/// file; the JSON is then written only to -o.
namespace ImportCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ImportCommand
