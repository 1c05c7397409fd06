#pragma once

#include "data/deconvolution/argon_mixing.h"
#include "data/deconvolution/end_member_library.h"
#include "data/deconvolution/helium_correction.h"
#include "data/deconvolution/neon_mixing.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron::deconvolution {

// The measured noble gases of one sample, before separation: amounts in the sample's one
// concentration unit (ccSTP/g or atoms/g), ratios as atom ratios, each with its 1σ; the
// end-members picked by their ids in the library. A part that was not given is NaN or empty.
struct RawGasInputs
{
    Uncertain ne22;
    Uncertain ne20_22;
    Uncertain ne21_22;
    double neCorrelation = 0.0; // of the errors of the two neon ratios
    std::string trappedNe;
    std::optional<double> cosmogenicNe20_22; // none: the library's cosmogenic value
    Uncertain ar38;
    Uncertain ar36_38;
    std::string trappedAr;
    std::optional<double> cosmogenicAr36_38;
    Uncertain he3;
    Uncertain he4;
    std::string trappedHe; // empty or "none": no trapped helium assumed

    bool neonGiven() const
    {
        return ne22.given() || ne20_22.given() || ne21_22.given() || !trappedNe.empty()
            || cosmogenicNe20_22.has_value();
    }
    bool argonGiven() const
    {
        return ar38.given() || ar36_38.given() || !trappedAr.empty()
            || cosmogenicAr36_38.has_value();
    }
    bool heliumGiven() const { return he3.given() || he4.given() || !trappedHe.empty(); }
    bool given() const { return neonGiven() || argonGiven() || heliumGiven(); }
};

// The input a problem is about, so that a caller can point at its field.
enum class RawGasPart {
    Ne22,
    Ne20Ne22,
    Ne21Ne22,
    TrappedNe,
    CosmogenicNe20Ne22,
    Ar38,
    Ar36Ar38,
    TrappedAr,
    CosmogenicAr36Ar38,
    He3,
    He4,
    TrappedHe,
};

// A separation of one sample's raw gas. `problem` is set when the inputs do not go together or
// name what the library does not give: nothing is separated then. Otherwise each gas that was
// given has its result, which may itself be refused (a point outside the mixing triangle): that
// refusal is a result to report, not an input error.
struct RawGasSeparation
{
    struct Problem
    {
        RawGasPart part;
        std::string message;
    };
    std::optional<Problem> problem;

    std::optional<NeonDeconvolution> neon;
    NeonMeasurement neonMeasured;
    NeonEndMembers neonEnds;
    std::optional<ArgonDeconvolution> argon;
    std::optional<HeliumCorrection> helium;
    TrappedHelium heliumMode = TrappedHelium::None;
    // What was picked from the library, one provenance line each ("trapped 20Ne/22Ne = 9.8
    // (air; ...)").
    std::vector<std::string> picks;

    // The separated values with their σ; absent where the gas was not given, was refused, or
    // its amount was not measured.
    std::optional<Uncertain> ne22Ne21c() const; // (22Ne/21Ne)c
    std::optional<Uncertain> ne21Ne22c() const; // (21Ne/22Ne)c
    std::optional<Uncertain> ne21c() const;
    std::optional<Uncertain> ar38c() const;
    std::optional<Uncertain> he3c() const;
    // The refusals of the gases, each starting with the gas ("neon: ...").
    std::vector<std::string> refusals() const;
    // What is said about results that were computed (solar cosmic-ray neon, ...).
    std::vector<std::string> flags() const;
};

// Separates what was given of neon, argon and helium with the end-members of `library`. Neon
// needs both ratios and its trapped end-member; argon its ratio and trapped end-member; helium
// its 3He. A trapped helium end-member takes its 4He from the neon's trapped 20Ne when 22Ne was
// measured, otherwise from the measured 4He (all of it taken as trapped).
RawGasSeparation separateRawGas(const RawGasInputs &inputs, const EndMemberLibrary &library);

} // namespace talveron::deconvolution
