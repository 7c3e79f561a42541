#pragma once

#include <QHeaderView>

class FlexGrid;

/// The column header of the grid's view: it draws the texts of the grid's first fixed row
/// (row 0, which the view itself hides), so that the titles stay in place while 100 000 rows
/// scroll under them. Its height is the height of that row.
class GridTitleHeader : public QHeaderView
{
public:
    GridTitleHeader(const FlexGrid &grid, QWidget *parent = nullptr);

    /// Pixels; 0 hides the titles, as a row of height 0 would be.
    void setTitleHeight(int pixels);
    int titleHeight() const { return m_height; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const FlexGrid &m_grid;
    int m_height = 16;
};
