/*
 * Draws the toolbar pictures as line art in code and packs each into a QIcon. The entry function
 * paints the same shape twice, at 24 and 48 pixels, so the icon has a sharper pixmap for dense
 * screens. The shape code works purely in grid coordinates; the painter's scale, pen and empty
 * brush are set before it runs and decide size, colour and outline style.
 */
#include "ui/results/plot/navigation_icons.h"

#include <QPainter>

#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace {

// Drawn on a 24 x 24 grid.
void drawArrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // Unit vector along the shaft, so the two points must differ or this divides by zero. For (20,
    // 12) to (4, 12), d is (-1, 0) and n is (0, -1), which puts the barb ends at (8, 8) and (8,
    // 16).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - 4 * d + 4 * n);
    p.drawLine(to, to - 4 * d - 4 * n);
}

void draw(QPainter &p, NavigationIcon kind)
{
    switch (kind) {
    case NavigationIcon::Home:
        p.drawPolyline(QPolygonF({ { 3, 12 }, { 12, 4 }, { 21, 12 } }));
        p.drawPolyline(QPolygonF({ { 6, 10 }, { 6, 20 }, { 18, 20 }, { 18, 10 } }));
        p.drawRect(QRectF(10, 14, 4, 6));
        break;
    case NavigationIcon::Back:
        drawArrow(p, { 20, 12 }, { 4, 12 });
        break;
    case NavigationIcon::Forward:
        drawArrow(p, { 4, 12 }, { 20, 12 });
        break;
    case NavigationIcon::Pan:
        drawArrow(p, { 12, 12 }, { 12, 2 });
        drawArrow(p, { 12, 12 }, { 12, 22 });
        drawArrow(p, { 12, 12 }, { 2, 12 });
        drawArrow(p, { 12, 12 }, { 22, 12 });
        break;
    case NavigationIcon::Zoom:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        p.drawRect(QRectF(7, 7, 6, 6));
        break;
    case NavigationIcon::Save:
        p.drawPolygon(QPolygonF({ { 3, 3 }, { 18, 3 }, { 21, 6 }, { 21, 21 }, { 3, 21 } }));
        p.drawRect(QRectF(7, 3, 9, 6));
        p.drawRect(QRectF(6, 13, 12, 8));
        break;
    }
}

} // namespace

QIcon navigationIcon(NavigationIcon kind, const QColor &color)
{
    QIcon icon;
    for (const int scale : { 1, 2 }) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale also widens the pen: 1.6 becomes 3.2 pixels on the larger pixmap.
        painter.scale(scale, scale);
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter, kind);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
