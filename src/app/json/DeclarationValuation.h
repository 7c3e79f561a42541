#pragma once

#include "DeclarationJsonLoader.h"

class Cat44WindowModel;

/// The valuation of a declaration put into the window model from outside (JSON, CSV): what it
/// gives stands, what it leaves out is worked out as the window works it out.
namespace DeclarationValuation {

/// Values what the declaration leaves out, by the window's own valuation: an item without
/// Total gets Quantidade x Unitario, an item without Imposto the tax of its four-decimal
/// Total; without ICMSDevido the sum of the taxes shown, without ICMSRecolher the due less
/// the credit. With `revalue` nothing given stands. The window model shows each value that
/// does not fit. What is written from a declaration is the window after this.
bool valueWhatIsLeftOut(
    Cat44WindowModel &window, const DeclarationJsonLoader::Given &given, bool revalue);

} // namespace DeclarationValuation
