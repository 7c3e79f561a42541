#pragma once

#include "Money.h"

#include <QObject>

#include <optional>
#include <vector>

class FlexGrid;

/// The tax (Imposto) of each grid row as the totals last read it, kept only while the row is
/// unchanged.
///
/// CalculaTotais must look at every row after each edit; reading a hundred thousand rows of
/// cell texts scattered over the heap costs far more than the edit itself. The grid announces
/// every change of its cells and rows (dataChanged, rows inserted and removed, sorting): each
/// announcement forgets the rows it touches, so a remembered value is always the one the row
/// still shows. While the grid's Redraw is off its cell changes are announced only later: the
/// cache must not be used then (see usable()), and rows inserted or removed meanwhile forget
/// everything, since the late announcement does not follow the rows that moved.
class RowTaxCache : public QObject
{
    Q_OBJECT

public:
    explicit RowTaxCache(FlexGrid &grid, QObject *parent = nullptr);

    /// False while the grid holds back its change announcements.
    bool usable() const;

    /// The tax remembered for the row: set only when the row had no blank valued cell and its
    /// tax was read, and nothing in the row changed since.
    std::optional<Money> value(int row) const
    {
        if (row < 0 || std::size_t(row) >= m_known.size() || !m_known[std::size_t(row)])
            return std::nullopt;
        return Money::fromRaw(m_values[std::size_t(row)]);
    }
    void remember(int row, Money tax);

    /// Forgets everything (the grid's columns were renamed, for instance).
    void clear();

private:
    void forgetRows(int first, int last);
    void insertRows(int first, int last);
    void removeRows(int first, int last);

    FlexGrid &m_grid;
    std::size_t m_rows = 0; ///< the grid's rows that the cache follows
    /// By row: empty until a value is remembered, then m_rows long.
    std::vector<qint64> m_values;
    std::vector<char> m_known;
};
