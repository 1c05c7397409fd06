#include "ui/results/plot/measured_band_item.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

MeasuredBandItem::MeasuredBandItem(QCustomPlot *plot) : m_rect(new QCPItemRect(plot))
{
    // Above the grid, beneath the lines of the "main" layer.
    m_rect->setLayer(QStringLiteral("grid"));
    m_rect->setPen(Qt::NoPen);
    m_rect->setBrush(QColor(150, 150, 150, 70));
    m_rect->setSelectable(false);
    m_rect->setVisible(false);
}

void MeasuredBandItem::show(const std::optional<talveron::MeasuredBand> &band)
{
    const bool drawable = band && std::isfinite(band->xStart) && std::isfinite(band->xStop)
        && std::isfinite(band->low) && std::isfinite(band->high);
    m_rect->setVisible(drawable);
    if (!drawable)
        return;
    m_rect->topLeft->setCoords(band->xStart, std::max(band->low, band->high));
    m_rect->bottomRight->setCoords(band->xStop, std::min(band->low, band->high));
}

const QCPItemRect *MeasuredBandItem::shown() const
{
    return m_rect->visible() ? m_rect : nullptr;
}
