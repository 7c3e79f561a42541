#pragma once

#include "DeclarationJsonLoader.h"

#include <QStringList>

class Cat44WindowModel;
class QTextStream;

/// `cat44 write DECL.json -o ARQUIVO [--revalue]`: the declaration put into the window model
/// as a clerk would type it, then the window's write command to ARQUIVO.
namespace WriteCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

/// Values what the declaration leaves out, by the window's own valuation: an item without
/// Total gets Quantidade x Unitario, an item without Imposto the tax of its four-decimal
/// Total; without ICMSDevido the sum of the taxes shown, without ICMSRecolher the due less
/// the credit. With `revalue` nothing given stands. The window model shows each value that
/// does not fit. What is written from a declaration is the window after this.
bool valueWhatIsLeftOut(
    Cat44WindowModel &window, const DeclarationJsonLoader::Given &given, bool revalue);

} // namespace WriteCommand
