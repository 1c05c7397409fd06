#pragma once

#include "data/deconvolution/raw_gas.h"

#include <string>
#include <vector>

namespace talveron::batch {

// A sample's measured noble gases before separation, what the separation gave, and which of the
// line's inputs took a separated value because the line left them blank.
struct RawGasSample
{
    deconvolution::RawGasInputs inputs;
    deconvolution::RawGasSeparation separation;
    // The samples file's names of the inputs fed: "value", "second_value", "concentration",
    // "conc_3He", "conc_21Ne", "conc_38Ar".
    std::vector<std::string> fed;
};

} // namespace talveron::batch
