#include "ui/results/plot/radius_colors.h"

#include "ui/results/plot/color_map.h"

#include <algorithm>

QColor radiusLineColor(const RadiusColoring &coloring, std::size_t index, std::size_t count)
{
    const ColorMap map = ColorMap::namedOrDefault(coloring.colormap);
    const std::size_t last = std::max<std::size_t>(count, 1) - 1;
    const std::size_t place = coloring.inverted && index <= last ? last - index : index;
    return map.at(static_cast<double>(place) / static_cast<double>(std::max<std::size_t>(last, 1)));
}
