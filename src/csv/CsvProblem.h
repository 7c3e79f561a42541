#pragma once

#include "ImportProblem.h"

#include <QString>

/// One thing wrong in an item CSV, in the words of a spreadsheet: where (the row, header row
/// 1, and the column), the value found and what was expected there. It reads as the
/// ImportProblem that problem() gives.
struct CsvProblem
{
    qsizetype line = 0; ///< 1 for the header row; 0 for the file as a whole
    /// The column's name as the file's header gives it; empty for a problem of the whole row.
    QString column;
    /// The value found; a null text when there is none to show (a column that is missing).
    QString value;
    /// What was expected, as a phrase ("um número (1.234,56 ou 1234.56)").
    QString expected;

    /// Line 0 is the file itself (it cannot be opened...): `expected` is then the whole text.
    ImportProblem problem() const
    {
        return { line, column, value,
            line <= 0 ? expected : QStringLiteral("esperado ") + expected + u'.' };
    }
    /// "Linha 3, coluna Quantidade, valor "abc": esperado um número (1.234,56 ou 1234.56)."
    QString text() const { return problem().message(); }

    friend bool operator==(const CsvProblem &, const CsvProblem &) = default;
};
