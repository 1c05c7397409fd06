#pragma once

#include "data/deconvolution/uncertain.h"

#include <cstddef>
#include <string>
#include <vector>

namespace talveron::deconvolution {

// Two-component neon: measured = f22·cosmogenic + (1 − f22)·trapped, in coordinates normalised
// to 22Ne, where f22 is the cosmogenic share of the measured 22Ne. With a = (20/22)m,
// b = (21/22)m, the trapped (a_t, b_t) and the assumed cosmogenic (20/22)c = a_c:
//   a = f22·a_c + (1 − f22)·a_t             so  f22 = (a_t − a)/(a_t − a_c)
//   b = f22·(21/22)c + (1 − f22)·b_t        so  D = b − (1 − f22)·b_t = f22·(21/22)c
//   (22/21)c = f22/D,  21Ne_c = 22Ne_m·D,  22Ne_c = 22Ne_m·f22,  20Ne_t = 22Ne_m·(1 − f22)·a_t.
struct NeonMeasurement
{
    Uncertain ne20_22; // a
    Uncertain ne21_22; // b
    Uncertain ne22; // 22Ne_m in the caller's concentration units; not given: no amounts
    double correlation = 0.0; // of the errors of a and b, in [−1, 1]
};

struct NeonEndMembers
{
    std::string trappedId; // for messages
    Uncertain trappedNe20_22; // a_t
    Uncertain trappedNe21_22; // b_t
    Uncertain cosmogenicNe20_22; // a_c
};

// The inputs a result depends on, in the order of NeonDeconvolution::partials.
enum NeonInput : std::size_t {
    kNeonA,
    kNeonB,
    kNeonNe22,
    kNeonTrappedA,
    kNeonTrappedB,
    kNeonCosmogenicA,
    kNeonInputs
};
using NeonPartials = Partials<kNeonInputs>;

// Above this (22/21)c, i.e. (21/22)c < 0.80, galactic cosmic rays alone do not give the neon: the
// limit Wieler et al. (2016, Meteorit. Planet. Sci. 51) take for solar-cosmic-ray neon.
constexpr double kSolarCosmicRayNe22Ne21 = 1.25;
constexpr const char *kSolarCosmicRayFlag
    = "solar cosmic-ray neon likely; galactic-cosmic-ray models do not apply";

using NeonQuantity = SeparatedQuantity<kNeonInputs>;

struct NeonDeconvolution : SeparationOutcome
{
    // Said about a result that was computed: kSolarCosmicRayFlag when (22/21)c > 1.25.
    std::vector<std::string> flags;

    NeonQuantity f22; // cosmogenic share of the measured 22Ne
    NeonQuantity d; // f22·(21/22)c
    NeonQuantity ne22_21c; // (22/21)c
    NeonQuantity ne21_22c; // (21/22)c = D/f22
    // Amounts in the units of NeonMeasurement::ne22; NaN without it.
    NeonQuantity ne21c;
    NeonQuantity ne22c;
    NeonQuantity ne20t;
};

// Separates a measured neon point. Refused (ok false, with a message saying so) for inputs that
// are not finite, a negative σ, a correlation outside [−1, 1], a_t = a_c, and a point outside
// the mixing triangle: f22 outside [0, 1] or D ≤ 0.
NeonDeconvolution deconvolveNeon(const NeonMeasurement &measured, const NeonEndMembers &ends);

} // namespace talveron::deconvolution
