/*
 * Fills in what a loaded declaration leaves out by having the window model recompute its rows,
 * then its totals, keeping given values unless revalue is set.
 */
#include "DeclarationValuation.h"

#include "Cat44WindowModel.h"

bool DeclarationValuation::valueWhatIsLeftOut(
    Cat44WindowModel &window, const DeclarationJsonLoader::Given &given, bool revalue)
{
    bool rowsValued = true;
    if (revalue) {
        const int rows = window.Grade().Rows();
        // Each row is valued before the && so that every row is still valued after one fails; row
        // 0 is never valued here.
        for (int row = 1; row < rows; ++row)
            rowsValued = window.CalculaLinha(row) && rowsValued;
    } else {
        for (const auto &[row, values] : given.rowsToValue)
            rowsValued = window.CalculaLinha(row, values) && rowsValued;
        // Rows that no item filled (the window's default row) have nothing given.
        const int rows = window.Grade().Rows();
        for (int row = given.itemRows + 1; row < rows; ++row)
            rowsValued = window.CalculaLinha(row) && rowsValued;
    }
    if (!rowsValued)
        return false;
    const bool devidoGiven = !revalue && given.icmsDevido;
    const bool recolherGiven = !revalue && given.icmsRecolher;
    // Given totals stand only without revalue, and a given ICMSRecolher skips its own
    // recomputation.
    if (!devidoGiven)
        return window.CalculaTotais(Cat44WindowModel::GivenTotals { recolherGiven });
    return recolherGiven || window.CalculaICMSRecolher();
}
