#pragma once

#include "Cat44WindowModel.h"
#include "Result.h"
#include "StockColumn.h"
#include "StockField.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// A declaration JSON read whole, as a reference for the program's readers: parse() checks the
/// whole document before anything reaches the window; applyTo() then puts each text through
/// its field's Text or its cell's TextMatrix, as DeclarationJsonLoader does while it reads.
/// A key that is absent keeps the window's initial text; an absent "Itens" keeps the window's
/// default row, an empty one leaves no row at all.
class DeclarationJsonDocument
{
public:
    /// The texts of the keys given; the failure names the key or the item at fault.
    static Result<DeclarationJsonDocument> parse(const QByteArray &json);

    /// Puts the texts into the window's controls.
    Result<void> applyTo(Cat44WindowModel &window) const;

    /// The text given for a field, if any.
    std::optional<QString> field(StockField which) const;
    /// Whether "Itens" was given (even empty).
    bool hasItems() const { return m_hasItems; }
    /// The items given, in order; within one, the cells given.
    using Cells = std::vector<std::pair<StockColumn, QString>>;
    const std::vector<Cells> &items() const { return m_items; }

private:
    std::vector<std::pair<StockField, QString>> m_fields;
    bool m_hasItems = false;
    std::vector<Cells> m_items;
};
