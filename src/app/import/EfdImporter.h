#pragma once

#include "Result.h"

#include <QString>

#include <functional>

class Cat44WindowModel;
class EfdInventory;

/// Puts the inventory of an EFD file into the window as a whole declaration: the firm and the
/// date into their fields, Finalidade 1, Saldo credor and parcels at the window's first texts,
/// and the items in place of the grid's, valued as the window values a row (the tax from the
/// Vlr.Total the file gives) with the ICMS due and to pay following.
///
/// All or nothing: a file with problems, or items whose valuation leaves the money range,
/// change nothing.
namespace EfdImporter {

/// The summary to show on success: how many items came in, how many IND_PROP left out, how
/// VL_INV compares with the declared total, and a firm known only by its CPF.
Result<QString> apply(Cat44WindowModel &window, EfdInventory &inventory);
/// apply() reporting its progress as the grid fills (rows done and in all; false cancels):
/// an empty summary when the clerk cancelled, the window then as it was.
Result<QString> apply(Cat44WindowModel &window, EfdInventory &inventory,
    const std::function<bool(qint64 done, qint64 total)> &progress);

} // namespace EfdImporter
