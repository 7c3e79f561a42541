#pragma once

/// Where the items of an import go in the window's grid.
enum class ImportMode {
    Replace, ///< the file's items take the place of the grid's
    Append, ///< the file's items go after the grid's last row
};
