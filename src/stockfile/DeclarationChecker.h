#pragma once

#include "StockDeclaration.h"
#include "StockFinding.h"

#include <QDate>
#include <QList>

/// Checks a declaration as its stock file would hold it: each value is taken in the form the
/// writer gives it (registry numbers without punctuation, accents replaced, numbers without
/// group points) and put to the same rules as a file's records. Findings name the header or
/// totals field, or the item row (the grid's row, from 1) and column, so that the window can
/// take the clerk there.
class DeclarationChecker
{
public:
    static QList<StockFinding> check(
        const StockDeclaration &declaration, QDate today = QDate::currentDate());
};
