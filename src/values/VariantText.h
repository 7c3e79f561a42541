#pragma once

#include <QString>
#include <QVariant>

/// A value as the controls show it, in the Brazilian number convention: the one rule by which
/// a default value, a field's value and a database value become a text.
namespace VariantText {

/// Empty for an invalid (Empty) or null variant. Numbers with "," as the decimal point and
/// no group points, never in exponent form (a cell's mask would read an exponent's digits as
/// other digits): a double or a float by the shortest digits that read back as the same value
/// of its own type ("0,1", "1000000"), Money by its own text. Booleans "True" / "False"; dates
/// dd/mm/yyyy; times HH:mm:ss; a moment as its date alone at midnight, else with its time;
/// bytes as UTF-8; anything else as Qt writes it.
QString text(const QVariant &value);

} // namespace VariantText
