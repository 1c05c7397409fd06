#pragma once

#include "batch/sample.h"
#include "data/result_assembly.h"
#include "settings/settings.h"

#include <string>

namespace talveron::batch {

// One line per sample: the best-fitting row (smallest |% difference|), how many rows lie within
// the maximum percent difference, and the radii and depths those rows span. Numbers are written
// as the window's table shows them.
class SummaryWriter
{
public:
    explicit SummaryWriter(double maxPercent);

    static std::string header();
    struct GridUnits
    {
        std::string radius;
        std::string depth;
    };
    // `settings` are the sample's (SampleEvaluator::settingsFor), `results` its assembly and
    // `gridUnits` those of its reference isotope's grid.
    std::string line(const Sample &sample, const Settings &settings,
        const AssembledResults &results, const GridUnits &gridUnits) const;

private:
    double m_maxPercent;
};

} // namespace talveron::batch
