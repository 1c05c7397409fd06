#include "ui/results/plot/figure_size.h"

#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;

int pixels(double mm, double dpi)
{
    return static_cast<int>(std::lround(mm / kMmPerInch * dpi));
}

} // namespace

QSize FigureSize::logicalSize(double logicalDpi) const
{
    return QSize(pixels(widthMm, logicalDpi), pixels(heightMm, logicalDpi));
}

QSize FigureSize::pixelSize() const
{
    return QSize(pixels(widthMm, dotsPerInch), pixels(heightMm, dotsPerInch));
}

QSizeF FigureSize::millimetres(QSize pixels, double logicalDpi)
{
    return QSizeF(
        pixels.width() * kMmPerInch / logicalDpi, pixels.height() * kMmPerInch / logicalDpi);
}
