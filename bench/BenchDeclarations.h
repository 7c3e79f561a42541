#pragma once

// What several benchmarks build alike: a stock declaration of N items as the window shows
// them, and the committed edit of a Quantidade cell that the valuation benchmarks repeat.

#include "GridTyping.h"
#include "OrvGrade1Model.h"
#include "StockDeclaration.h"

#include <QLatin1Char>
#include <QString>

namespace bench {

/// N items in display form, as the window would hand them over: accents, points, decimals.
/// `unit` is every item's Unidade.
inline StockDeclaration sampleDeclaration(int count, const QString &unit)
{
    StockDeclaration d;
    d.header = { QStringLiteral("12.345.678/0001-95"), QStringLiteral("110.042.490.114"),
        QStringLiteral("Mercearia São João Ltda."), QStringLiteral("1"),
        QStringLiteral("31/12/2025") };
    d.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        StockItem item;
        item.setText(StockColumn::Codigo, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        item.setText(
            StockColumn::Descricao, QStringLiteral("Açúcar refinado pacote nº %1").arg(i % 97));
        item.setText(StockColumn::Unidade, unit);
        item.setText(StockColumn::Tipo, QString::number(i % 3));
        item.setText(StockColumn::Quantidade,
            QStringLiteral("1.%1,125").arg(i % 1000, 3, 10, QLatin1Char('0')));
        item.setText(StockColumn::Unitario, QStringLiteral("12,50"));
        item.setText(StockColumn::Total, QStringLiteral("12.501,56"));
        item.setText(StockColumn::PerICMS, QStringLiteral("18,00"));
        item.setText(StockColumn::PerIVA, QStringLiteral("0,00"));
        item.setText(StockColumn::PrecoFinal, QStringLiteral("0,00"));
        item.setText(StockColumn::Imposto, QStringLiteral("2.250,28"));
        d.items.append(item);
    }
    d.totals = { QStringLiteral("0,00"), QStringLiteral("1.234.567,89"),
        QStringLiteral("1.234.567,89"), QStringLiteral("0") };
    return d;
}

/// The Quantidade cell of the middle row of a grid of `items` data rows, edited as a user
/// does: a click on the cell, Enter to open the editor, the new text typed, Enter to commit
/// it (the commit raises AfterEdit). Two values take turns, so that every edit changes the
/// cell.
class QuantidadeEdit
{
public:
    QuantidadeEdit(OrvGrade1Model &grid, int items)
        : m_grid(grid)
        , m_row(items / 2 + 1)
        , m_col(grid.BuscaColuna(QStringLiteral("Quantidade")))
    {
    }

    void commitNext()
    {
        GridTyping::clickCell(m_grid, m_row, m_col);
        GridTyping::typeCharacter(m_grid, u'\r');
        GridTyping::typeText(m_grid, (m_turn++ & 1) ? QStringLiteral("7,5") : QStringLiteral("12"));
        GridTyping::typeCharacter(m_grid, u'\r');
    }

private:
    OrvGrade1Model &m_grid;
    int m_row;
    int m_col;
    int m_turn = 0;
};

} // namespace bench
