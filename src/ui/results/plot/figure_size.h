#pragma once

#include <QSize>
#include <QSizeF>

// The size a figure is saved at: its printed width and height in millimetres and, for a raster
// image, its resolution. The plot is laid out at that size, so its text keeps its point size on
// paper.
struct FigureSize
{
    double widthMm = 85.0;
    double heightMm = 64.0;
    int dotsPerInch = 300;

    // The layout size at `logicalDpi`, the resolution the plot's fonts are sized for.
    QSize logicalSize(double logicalDpi) const;
    // The raster image's size in pixels at dotsPerInch (85 mm at 300 dpi: 1004 px wide).
    QSize pixelSize() const;
    // A figure of `pixels` shown at `logicalDpi`, in millimetres.
    static QSizeF millimetres(QSize pixels, double logicalDpi);
};
