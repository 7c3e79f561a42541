/*
 * Draws the two button pictures with QPainter on transparent pixmaps. The arrow is a triangle
 * filled one row at a time. The binoculars are made of grey rectangles and blue ellipses with
 * antialiased outlines.
 */
#include "LookupPictures.h"

#include <QPainter>
#include <QPolygon>

namespace LookupPictures {

QPixmap arrow()
{
    QPixmap picture(7, 6);
    picture.fill(Qt::transparent);
    // Row 0 fills x 0 to 6 at y 1, and row 3 fills only x 3 at y 4, so y 0 and y 5 stay
    // transparent.
    QPainter painter(&picture);
    // Rows of 7, 5, 3 and 1 pixels below one blank row.
    for (int row = 0; row < 4; ++row)
        painter.fillRect(row, row + 1, 7 - 2 * row, 1, Qt::black);
    return picture;
}

QPixmap binoculars()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(64, 64, 64));
    // Two barrels joined by a bridge, lenses below.
    painter.drawRect(QRectF(2.5, 2.5, 4, 6));
    painter.drawRect(QRectF(9.5, 2.5, 4, 6));
    painter.drawRect(QRectF(6.5, 4.5, 3, 2));
    painter.setBrush(QColor(120, 170, 230));
    painter.drawEllipse(QRectF(0.5, 7.5, 7, 7));
    painter.drawEllipse(QRectF(8.5, 7.5, 7, 7));
    return picture;
}

} // namespace LookupPictures
