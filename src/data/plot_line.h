#pragma once

#include <string>
#include <vector>

namespace talveron {

// One line handed from the result assembly to the plot.
struct PlotLine
{
    std::vector<double> x;
    std::vector<double> y;
    std::string label;
    std::string color; // not used by the plot
    std::string linestyle = "-";
    std::string marker;
    double markersize = 5;
};

} // namespace talveron
