#pragma once

/// `cat44 catalogo [--db CONEXAO]`: opens the window "Catálogo de produtos" over the default
/// catalogue (an SQLite file in the user's data folder, created with a sample on first use) or
/// over the database that CONEXAO names. A database that cannot be opened is a Portuguese
/// message on the error stream and exit status 1; a bad command line exit status 2.
namespace CatalogCommand {

/// Runs the command; creates the application object itself (the window needs a display).
int run(int &argc, char **argv);

} // namespace CatalogCommand
