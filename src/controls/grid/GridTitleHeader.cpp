/*
 * Draws each header section from the grid's row 0 instead of from the view's own header data. The
 * text comes from TextMatrix and the alignment from the model's TextAlignmentRole, with left and
 * vertically centred when the role gives none. The owner sets the height, and sizeHint reports it.
 */
#include "GridTitleHeader.h"

#include "FlexGrid.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

GridTitleHeader::GridTitleHeader(const FlexGrid &grid, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
}

void GridTitleHeader::setTitleHeight(int pixels)
{
    // A negative height becomes 0. updateGeometry makes the view ask sizeHint again.
    m_height = std::max(0, pixels);
    updateGeometry();
}

QSize GridTitleHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(m_height);
    return size;
}

void GridTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text = m_grid.TextMatrix(0, logicalIndex);
    const QVariant alignment = m_grid.data(m_grid.index(0, logicalIndex), Qt::TextAlignmentRole);
    option.textAlignment
        = alignment.isValid() ? alignment.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}
