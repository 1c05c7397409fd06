#pragma once

#include "data/uncertainty/age_distribution.h"

#include <string>
#include <vector>

namespace talveron::batch {

// A figure of one journal column (84 × 60 mm by default): the histogram of the ages on the
// density's scale, the adaptive kernel density estimate over it and a rug of the ages under the
// axis, with ticks and the axes' labels. Plain SVG 1.1, written here, since the tool has no
// drawing library.
struct SuitePlotOptions
{
    double widthMm = 84.0;
    double heightMm = 60.0;
    std::string xLabel = "Exposure age (Ma)";
    std::string yLabel = "Density (1/Ma)";
};

std::string suitePlotSvg(const AgeDistribution &distribution, const SuitePlotOptions &options = {});

// About five round tick values over [low, high]: steps of 1, 2 or 5 times a power of ten.
std::vector<double> niceTicks(double low, double high);

} // namespace talveron::batch
