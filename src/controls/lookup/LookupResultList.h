#pragma once

#include <QString>

class Recordset;

/// The result list window as the lookup field's searches see it: it is handed the open records
/// of a search, fills itself with them, closes them, shows itself modally and tells which row
/// the user chose.
class LookupResultList
{
public:
    /// Which search opens the list; each places the window by its own rule.
    enum class Positioning { NameSearch, CodeSearch };

    virtual ~LookupResultList() = default;

    /// Fills the list from `records` (one row per record, row 1 the first), closes them and
    /// shows the list modally. The chosen row, or 0 when the user cancelled.
    virtual int show(Recordset &records, Positioning positioning) = 0;
    /// The text of a cell of the list, row 1 being the first record.
    virtual QString cellText(int row, int column) const = 0;
    /// Closes the list window.
    virtual void unload() = 0;
};
