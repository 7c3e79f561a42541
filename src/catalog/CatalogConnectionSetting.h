#pragma once

#include "CatalogDatabase.h"

#include <QString>

#include <optional>

/// The catalogue connection the clerk chose ("Arquivo > Catálogo…"), kept in the program's
/// settings: the window opens it at start, and `cat44 catalogo` when no --db is given. It is
/// kept as described, a file or a URL without its password: a password never reaches the
/// settings.
namespace CatalogConnectionSetting {

/// The key in the settings.
QString key();
/// The connection text chosen; empty for the default file.
QString chosen();
/// What is kept of a connection typed as `typed` (read as `target`): nothing for an empty text
/// (the default file), else the target's description, without its password.
QString keptText(const QString &typed, const CatalogDatabase::Target &target);
/// Keeps `kept` (a keptText()) as the connection chosen.
void setChosen(const QString &kept);
/// What to open: the --db text when one is given, else the connection chosen.
QString orChosen(const std::optional<QString> &given);

} // namespace CatalogConnectionSetting
