/*
 * Draws the widget box's three icons in code. Each one is a 32-pixel square pixmap on a
 * transparent background, painted with antialiasing by a lambda that drawn() runs. The outlines
 * share one frame colour.
 */
#include "ControlIcons.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace {

constexpr int Size = 32;
const QColor Frame(0x1f, 0x5f, 0x9e);

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting is finished before the pixmap is wrapped in the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ControlIcons::text()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(Frame, 2));
        p.setBrush(Qt::white);
        p.drawRect(2, 9, 28, 14);
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(4, 9, 24, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1,0"));
    });
}

QIcon ControlIcons::grid()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(Frame, 1));
        p.setBrush(Qt::white);
        p.drawRect(2, 4, 28, 24);
        p.fillRect(QRect(3, 5, 27, 5), QColor(0xc0, 0xc0, 0xc0));
        // Row lines at y = 10, 16 and 22 divide the body under the grey title band.
        for (int y = 10; y < 28; y += 6)
            p.drawLine(2, y, 30, y);
        // Column lines at x = 11, 20 and 29 divide the frame into columns.
        for (int x = 11; x < 30; x += 9)
            p.drawLine(x, 4, x, 28);
    });
}

QIcon ControlIcons::lookup()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(Frame, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(1, 10, 8, 12);
        p.drawRect(10, 10, 12, 12);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(26, 15), 4, 4);
        p.drawLine(QPointF(28.5, 18), QPointF(31, 22));
    });
}
