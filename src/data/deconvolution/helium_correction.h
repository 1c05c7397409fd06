#pragma once

#include "data/deconvolution/uncertain.h"

#include <cstddef>
#include <string>
#include <vector>

namespace talveron::deconvolution {

// Cosmogenic 3He: 3He_c = 3He_m − (3He/4He)_t·4He_t. Every amount in one concentration unit.
enum class TrappedHelium {
    None, // no trapped He assumed (ordinary chondrites): 3He_c = 3He_m
    FromNeon, // gas-rich samples: 4He_t = 20Ne_t·(4He/20Ne)_t, 20Ne_t from the neon separation
    Measured4He, // all measured 4He taken as trapped, 4He_t = 4He_m: an upper bound on the
                 // trapped He (cosmogenic and radiogenic 4He count as trapped), so 3He_c is a
                 // lower bound
};

struct HeliumMeasurement
{
    Uncertain he3; // 3He_m
    Uncertain he4; // 4He_m; needed for Measured4He, a check for FromNeon
    // 20Ne_t (NeonDeconvolution::ne20t), for FromNeon. Its σ is taken as independent of the
    // helium inputs.
    Uncertain ne20t;
};

struct HeliumEndMembers
{
    std::string trappedId; // for messages
    Uncertain trappedHe3He4; // (3He/4He)_t
    Uncertain trappedHe4Ne20; // (4He/20Ne)_t, for FromNeon
};

enum HeliumInput : std::size_t {
    kHeliumHe3,
    kHeliumHe4,
    kHeliumNe20t,
    kHeliumTrappedHe3He4,
    kHeliumTrappedHe4Ne20,
    kHeliumInputs
};
using HeliumPartials = Partials<kHeliumInputs>;

using HeliumQuantity = SeparatedQuantity<kHeliumInputs>;

struct HeliumCorrection : SeparationOutcome
{
    std::vector<std::string> flags; // e.g. trapped 4He from neon above the measured 4He
    HeliumQuantity he4t; // 4He_t; 0 for None
    HeliumQuantity he3c; // 3He_c
};

// Refused for a missing or non-finite input the mode needs, a negative σ, and a trapped 3He
// above the measured 3He (3He_c < 0).
HeliumCorrection correctHelium(
    const HeliumMeasurement &measured, const HeliumEndMembers &ends, TrappedHelium mode);

} // namespace talveron::deconvolution
