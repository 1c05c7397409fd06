#include "ui/results/plot/legend_placement.h"

#include <QLineF>

#include <array>
#include <cmath>
#include <limits>

namespace {

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool crosses(const QLineF &segment, const QRectF &box)
{
    if (box.contains(segment.p1()) || box.contains(segment.p2()))
        return true;
    // Both ends beyond the same side: no edge can be crossed. Most segments end here.
    const QPointF a = segment.p1();
    const QPointF b = segment.p2();
    if ((a.x() < box.left() && b.x() < box.left()) || (a.x() > box.right() && b.x() > box.right())
        || (a.y() < box.top() && b.y() < box.top())
        || (a.y() > box.bottom() && b.y() > box.bottom()))
        return false;
    const std::array<QLineF, 4> edges = { QLineF(box.topLeft(), box.topRight()),
        QLineF(box.topRight(), box.bottomRight()), QLineF(box.bottomRight(), box.bottomLeft()),
        QLineF(box.bottomLeft(), box.topLeft()) };
    for (const QLineF &edge : edges)
        if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

int badness(const QRectF &box, const QVector<QPolygonF> &lines)
{
    int count = 0;
    for (const QPolygonF &line : lines) {
        for (int i = 0; i < line.size(); ++i) {
            if (!finite(line[i]))
                continue;
            if (box.contains(line[i]))
                ++count;
            if (i + 1 < line.size() && finite(line[i + 1])
                && crosses(QLineF(line[i], line[i + 1]), box))
                ++count;
        }
    }
    return count;
}

} // namespace

Qt::Alignment bestLegendCorner(
    const QRectF &area, const QSizeF &legendSize, const QVector<QPolygonF> &lines, double inset)
{
    const double w = legendSize.width();
    const double h = legendSize.height();
    const double left = area.left() + inset;
    const double right = area.right() - inset - w;
    const double top = area.top() + inset;
    const double bottom = area.bottom() - inset - h;
    struct Candidate
    {
        Qt::Alignment alignment;
        QRectF box;
    };
    const std::array<Candidate, 4> candidates = {
        Candidate { Qt::AlignTop | Qt::AlignRight, QRectF(right, top, w, h) },
        Candidate { Qt::AlignTop | Qt::AlignLeft, QRectF(left, top, w, h) },
        Candidate { Qt::AlignBottom | Qt::AlignLeft, QRectF(left, bottom, w, h) },
        Candidate { Qt::AlignBottom | Qt::AlignRight, QRectF(right, bottom, w, h) },
    };
    Qt::Alignment best = candidates.front().alignment;
    int fewest = std::numeric_limits<int>::max();
    for (const Candidate &candidate : candidates) {
        const int count = badness(candidate.box, lines);
        if (count < fewest) {
            fewest = count;
            best = candidate.alignment;
        }
    }
    return best;
}
