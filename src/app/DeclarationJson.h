#pragma once

#include "Cat44WindowModel.h"
#include "Result.h"
#include "StockColumn.h"
#include "StockDeclaration.h"
#include "StockField.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// A declaration in JSON: the keys are the fields' names and "Itens", a list of items whose
/// keys are the grid's column names; every value is a text, as a clerk would type it.
///
/// parse() checks the whole JSON before anything reaches the window; applyTo() then puts each
/// text through its field's Text or its cell's TextMatrix. A key that is absent keeps the
/// window's initial text; an absent "Itens" keeps the window's default row, an empty one
/// leaves no row at all.
class DeclarationJson
{
public:
    /// The texts of the keys given; the failure names the key or the item at fault.
    static Result<DeclarationJson> parse(const QByteArray &json);
    /// A declaration of a million items is some 350 MB of JSON; more is no declaration.
    static constexpr qint64 MaxBytes = qint64(1) << 30;

    /// Puts the texts into the window's controls.
    Result<void> applyTo(Cat44WindowModel &window) const;

    /// The text given for a field, if any.
    std::optional<QString> field(StockField which) const;
    /// Whether "Itens" was given (even empty).
    bool hasItems() const { return m_hasItems; }
    /// The items given, in order; within one, the cells given.
    using Cells = std::vector<std::pair<StockColumn, QString>>;
    const std::vector<Cells> &items() const { return m_items; }

    /// The declaration as JSON: every field by name and "Itens" (always present).
    static QJsonObject toJson(const StockDeclaration &declaration);

    /// Whether the file at `path` holds a declaration in JSON rather than a stock file: its
    /// first character, behind a byte order mark and blanks, is "{" (a stock file's is the
    /// "1" of its header). False for what cannot be read as a regular file: read as a stock
    /// file, it is refused with the reason.
    static bool isDeclarationFile(const QString &path);

private:
    std::vector<std::pair<StockField, QString>> m_fields;
    bool m_hasItems = false;
    std::vector<Cells> m_items;
};
