#pragma once

// What several benchmarks build alike: a stock declaration of N items as the window shows
// them, and the committed edit of a Quantidade cell that the valuation benchmarks repeat.

#include "GridTyping.h"
#include "OrvGrade1Model.h"
#include "StockDeclaration.h"
#include "StockFileWriter.h"
#include "StockItemBuilder.h"

#include <QFile>

#include <QLatin1Char>
#include <QString>

namespace bench {

/// N items in display form, as the window would hand them over (made by one builder, as its
/// declaration does): accents, points, decimals. `unit` is every item's Unidade.
inline StockDeclaration sampleDeclaration(int count, const QString &unit, int first = 0)
{
    StockDeclaration d;
    d.header = { QStringLiteral("12.345.678/0001-95"), QStringLiteral("110.042.490.114"),
        QStringLiteral("Mercearia São João Ltda."), QStringLiteral("1"),
        QStringLiteral("31/12/2025") };
    d.items.reserve(count);
    StockItemBuilder builder;
    std::array<QString, StockColumnCount> texts;
    const auto put
        = [&texts](StockColumn column, const QString &text) { texts[std::size_t(column)] = text; };
    for (int i = first; i < first + count; ++i) {
        put(StockColumn::Codigo, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        put(StockColumn::Descricao, QStringLiteral("Açúcar refinado pacote nº %1").arg(i % 97));
        put(StockColumn::Unidade, unit);
        put(StockColumn::Tipo, QString::number(i % 3));
        put(StockColumn::Quantidade,
            QStringLiteral("1.%1,125").arg(i % 1000, 3, 10, QLatin1Char('0')));
        put(StockColumn::Unitario, QStringLiteral("12,50"));
        put(StockColumn::Total, QStringLiteral("12.501,56"));
        put(StockColumn::PerICMS, QStringLiteral("18,00"));
        put(StockColumn::PerIVA, QStringLiteral("0,00"));
        put(StockColumn::PrecoFinal, QStringLiteral("0,00"));
        put(StockColumn::Imposto, QStringLiteral("2.250,28"));
        StockItemTexts views;
        for (std::size_t c = 0; c < views.size(); ++c)
            views[c] = texts[c];
        d.items.append(builder.make(views));
    }
    d.totals = { QStringLiteral("0,00"), QStringLiteral("1.234.567,89"),
        QStringLiteral("1.234.567,89"), QStringLiteral("0") };
    return d;
}

/// The stock file of sampleDeclaration(count, unit) as the writer writes it, made a slice at
/// a time, so that a million items never stand in memory at once (the benchmarks that
/// report the peak memory of the reopen must not count the making of their file).
inline bool writeSampleStockFile(const QString &path, int count, const QString &unit)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr int Slice = 20000;
    const QByteArray lineEnd = "\r\n";
    for (int first = 0; first == 0 || first < count; first += Slice) {
        const Result<QByteArray> encoded = StockFileWriter::encode(
            sampleDeclaration(std::min(Slice, count - first), unit, first));
        if (!encoded)
            return false;
        const QByteArray &bytes = encoded.value();
        // The slice's own header and totals are the first and last lines.
        const qsizetype headerEnd = bytes.indexOf(lineEnd) + lineEnd.size();
        const qsizetype totalsStart = bytes.lastIndexOf(lineEnd, bytes.size() - 3) + lineEnd.size();
        if (first == 0) {
            // The whole file's item count in the header: its sixth field.
            QList<QByteArray> header = bytes.left(headerEnd - lineEnd.size()).split('|');
            header[5] = QByteArray::number(count);
            file.write(header.join('|') + lineEnd);
        }
        file.write(bytes.mid(headerEnd, totalsStart - headerEnd));
        if (first + Slice >= count)
            file.write(bytes.mid(totalsStart));
    }
    return file.flush();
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
