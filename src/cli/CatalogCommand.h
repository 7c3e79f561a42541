#pragma once

#include "CatalogDatabase.h"

class QTextStream;

/// `cat44 catalogo [--db CONEXAO]`: opens the window "Catálogo de produtos" over the default
/// catalogue (an SQLite file in the user's data folder, created with a sample on first use) or
/// over the database that CONEXAO names. A database that cannot be opened is a Portuguese
/// message on the error stream and exit status 1; a bad command line exit status 2.
namespace CatalogCommand {

/// Opens the window over the chosen database and runs it to its end, creating the application
/// object itself; the program hands it in, so that the command line knows no window.
using OpenWindow
    = int (*)(int &argc, char **argv, const CatalogDatabase::Target &target, QTextStream &err);

/// Reads the arguments after "catalogo", then hands the window to `openWindow` when a display
/// is there.
int run(int &argc, char **argv, OpenWindow openWindow);

} // namespace CatalogCommand
