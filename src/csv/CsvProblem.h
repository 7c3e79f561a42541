#pragma once

#include "VisibleText.h"

#include <QString>

#include <limits>

/// One thing wrong in an item CSV: where (the spreadsheet's row, header row 1, and column),
/// the value found and what was expected there.
struct CsvProblem
{
    qsizetype line = 0; ///< 1 for the header row; 0 for the file as a whole
    /// The column's name as the file's header gives it; empty for a problem of the whole row.
    QString column;
    /// The value found; a null text when there is none to show (a column that is missing).
    QString value;
    /// What was expected, as a phrase ("um número (1.234,56 ou 1234.56)").
    QString expected;

    /// "Linha 3, coluna Quantidade, valor "abc": esperado um número (1.234,56 ou 1234.56)."
    /// Line 0 is the file itself (it cannot be opened...): `expected` is then the whole text.
    QString text() const
    {
        if (line <= 0)
            return expected;
        QString t = QStringLiteral("Linha ") + QString::number(line);
        if (!column.isEmpty())
            t += QStringLiteral(", coluna ") + column;
        if (!value.isNull())
            t += QStringLiteral(", valor ")
                + VisibleText::quoted(value, std::numeric_limits<qsizetype>::max());
        return t + QStringLiteral(": esperado ") + expected + u'.';
    }

    friend bool operator==(const CsvProblem &, const CsvProblem &) = default;
};
