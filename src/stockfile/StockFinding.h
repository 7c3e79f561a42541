#pragma once

#include "StockColumn.h"
#include "StockField.h"

#include <QString>

#include <optional>

/// One problem the checker found in a stock file or a declaration.
///
/// Where it is: the file's line (from 1) for a file; for a declaration the header or totals
/// field, or the item row (the grid's row, from 1) and column. A finding about the whole file
/// or declaration has neither line nor place.
struct StockFinding
{
    enum class Severity {
        Erro, ///< the file would be wrong: correct before sending
        Aviso, ///< worth a look, but a careful sender may mean it
    };

    Severity severity = Severity::Erro;
    qint64 line = 0; ///< 0: not a place in a file
    std::optional<StockField> field;
    qint64 row = 0; ///< item row, 0: not an item
    std::optional<StockColumn> column;
    /// Names the value found and what was expected, in Portuguese.
    QString message;

    /// "erro" or "aviso".
    QString severityText() const;
    /// Where, as a clerk reads it: "linha 12, Vlr.Total", "item 3, Vlr.Total", "CNPJ", or
    /// empty for the whole file.
    QString where() const;
    /// One line for a terminal: "linha 12, Vlr.Total: erro: …".
    QString toText() const;

    friend bool operator==(const StockFinding &, const StockFinding &) = default;
};

/// The title a clerk knows a field by ("Inscrição estadual", "ICMS Total devido").
QString stockFieldTitle(StockField field);
/// The grid's title of a column ("Código", "Vlr.Total", "%ICMS").
QString stockColumnTitle(StockColumn column);
