#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/deconvolution/raw_gas.h"

#include <string>
#include <vector>

namespace talveron::batch {

// What the separation of a line's measured noble gases gave, and which of the line's inputs
// took a separated value because the line left them blank.
struct RawGasSample
{
    deconvolution::RawGasSeparation separation;
    // The samples file's names of the inputs fed ("value", "concentration", "conc_21ne", ...).
    std::vector<std::string> fed;
    // The line's inputs as it gave them, before the separated values filled its blanks.
    SampleInputs given;
};

} // namespace talveron::batch
