#pragma once

#include "StockDeclaration.h"

#include <QJsonObject>
#include <QString>

/// A declaration in JSON: the keys are the fields' names and "Itens", a list of items whose
/// keys are the grid's column names; every value is a text, as a clerk would type it.
/// DeclarationJsonLoader reads it into the window, DeclarationJsonWriter prints it as it
/// streams; this holds what both share.
class DeclarationJson
{
public:
    /// A declaration of a million items is some 350 MB of JSON; more is no declaration.
    static constexpr qint64 MaxBytes = qint64(1) << 30;

    /// The declaration as JSON: every field by name and "Itens" (always present).
    static QJsonObject toJson(const StockDeclaration &declaration);

    /// Whether the file at `path` holds a declaration in JSON rather than a stock file: its
    /// first character, behind a byte order mark and blanks, is "{" (a stock file's is the
    /// "1" of its header). False for what cannot be read as a regular file: read as a stock
    /// file, it is refused with the reason.
    static bool isDeclarationFile(const QString &path);
};
