#pragma once

#include "Cat44WindowModel.h"
#include "Result.h"

#include <QString>

#include <vector>

/// Puts a declaration JSON file into the window model as it reads it, so that a declaration
/// of a million items is never held whole beside the window's grid: the keys are the fields'
/// names and "Itens", a list of items whose keys are the grid's column names, and every value
/// is a text, as a clerk would type it. The file is read in chunks, its texts go one by one
/// through the window's check and into the cells.
///
/// A key that is absent keeps the window's initial text; an absent "Itens" keeps the window's
/// default row, an empty one leaves no row at all; an item key that is absent keeps that
/// cell's default. The failures are told in this order, whatever their place in the file:
/// a file that cannot be read or is not JSON; a declaration of the wrong shape (an unknown
/// key, a value that is not a text, "Itens" not a list, an item not an object); a field's
/// text that the window would not take; then an item's.
class DeclarationJsonLoader
{
public:
    /// What the declaration gave of the values that the window's valuation computes; a blank
    /// text is not a value given.
    struct Given
    {
        bool icmsDevido = false;
        bool icmsRecolher = false;
        /// The data rows that the items filled: 1 to itemRows (none without "Itens").
        int itemRows = 0;
        /// The data rows (from 1) whose Total or Imposto was not given, with what was.
        std::vector<std::pair<int, Cat44WindowModel::GivenRowValues>> rowsToValue;
    };

    /// Reads the file at `path` (a regular file of at most `ceiling` bytes) into `window`.
    /// On a failure the window is left part filled; the message names the key, the item or
    /// the place in the file at fault.
    static Result<Given> load(const QString &path, qint64 ceiling, Cat44WindowModel &window);
};
