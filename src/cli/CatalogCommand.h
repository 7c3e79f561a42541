#pragma once

#include "CatalogDatabase.h"

#include <QStringList>

class QTextStream;

/// `cat44 catalogo [--db CONEXAO]`: opens the window "Catálogo de produtos" over the default
/// catalogue (an SQLite file in the program's data folder, created with a sample on first
/// use), over the one chosen in the window ("Arquivo > Catálogo…"), or over the database that
/// CONEXAO names.
///
/// `cat44 catalogo importar ARQUIVO [--db CONEXAO]` stores the products of a CSV (adding new
/// codes, updating the others, all or nothing) and says how many of each;
/// `cat44 catalogo exportar -o ARQUIVO [--db CONEXAO]` writes every product as a CSV. Both
/// run without a display.
///
/// A database that cannot be opened is a Portuguese message on the error stream and exit
/// status 1; a bad command line exit status 2.
namespace CatalogCommand {

/// Opens the window over the chosen database and runs it to its end, creating the application
/// object itself; the program hands it in, so that the command line knows no window.
using OpenWindow
    = int (*)(int &argc, char **argv, const CatalogDatabase::Target &target, QTextStream &err);

/// Whether the raw arguments (argv[1] is "catalogo") ask for a headless subcommand: the
/// program then runs it as any other command, without a display.
bool isHeadless(int argc, char **argv);

/// Reads the arguments after "catalogo", then hands the window to `openWindow` when a display
/// is there.
int run(int &argc, char **argv, OpenWindow openWindow);

/// `importar` and `exportar`: `arguments` after "catalogo". Needs an application object whose
/// name is set (the default catalogue lives in its data folder).
int runHeadless(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace CatalogCommand
