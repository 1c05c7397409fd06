#pragma once

#include <QColor>
#include <QString>

#include <cstddef>

// The colour map the radius lines take, as the rate plot's toolbar chose it: the map's name (a
// name it does not know gives the first map) and whether it runs the other way. The results
// panel keeps it, and hands it to every view that draws radii.
struct RadiusColoring
{
    QString colormap = QStringLiteral("viridis");
    bool inverted = false;

    bool operator==(const RadiusColoring &other) const
    {
        return colormap == other.colormap && inverted == other.inverted;
    }
    bool operator!=(const RadiusColoring &other) const { return !(*this == other); }
};

// The colour of line `index` of the rate plot's `count` lines (its radius lines and the measured
// line): the colour map spread over them, inverted when the coloring says so. Other views of the
// same radii take their colours from here, so that a radius looks alike in all.
QColor radiusLineColor(const RadiusColoring &coloring, std::size_t index, std::size_t count);
