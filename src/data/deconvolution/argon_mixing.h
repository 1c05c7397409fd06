#pragma once

#include "data/deconvolution/uncertain.h"

#include <cstddef>
#include <string>

namespace talveron::deconvolution {

// Two-component argon in coordinates normalised to 38Ar, r = 36Ar/38Ar:
//   r_m = f38·r_c + (1 − f38)·r_t   so   f38 = (r_t − r_m)/(r_t − r_c),
//   38Ar_c = f38·38Ar_m,  36Ar_c = r_c·38Ar_c,
// with r_t the trapped end-member's ratio and r_c the assumed cosmogenic one (≈ 0.65, a choice
// the caller records).
struct ArgonMeasurement
{
    Uncertain ar36_38; // r_m
    Uncertain ar38; // 38Ar_m in the caller's concentration units; not given: no amounts
};

struct ArgonEndMembers
{
    std::string trappedId; // for messages
    Uncertain trappedAr36_38; // r_t
    Uncertain cosmogenicAr36_38; // r_c
};

enum ArgonInput : std::size_t {
    kArgonR,
    kArgonAr38,
    kArgonTrappedR,
    kArgonCosmogenicR,
    kArgonInputs
};
using ArgonPartials = Partials<kArgonInputs>;

using ArgonQuantity = SeparatedQuantity<kArgonInputs>;

struct ArgonDeconvolution : SeparationOutcome
{
    ArgonQuantity f38; // cosmogenic share of the measured 38Ar
    // Amounts in the units of ArgonMeasurement::ar38; NaN without it.
    ArgonQuantity ar38c;
    ArgonQuantity ar36c;
};

// Refused for inputs that are not finite, a negative σ, r_t = r_c, or f38 outside [0, 1] (the
// measured ratio does not lie between the two end-members).
ArgonDeconvolution deconvolveArgon(const ArgonMeasurement &measured, const ArgonEndMembers &ends);

} // namespace talveron::deconvolution
