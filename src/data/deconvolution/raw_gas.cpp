#include "data/deconvolution/raw_gas.h"

#include <cmath>

namespace talveron::deconvolution {

namespace {

using Problem = RawGasSeparation::Problem;

// The words a sample uses for "no trapped helium".
bool noTrappedHelium(const std::string &id)
{
    return id.empty() || id == "none";
}

std::optional<Uncertain> finiteResult(const Uncertain &value)
{
    if (!std::isfinite(value.value))
        return std::nullopt;
    return value;
}

// The neon's inputs and end-members; a problem when they do not go together.
std::optional<Problem> separateNeon(
    const RawGasInputs &inputs, const EndMemberLibrary &library, RawGasSeparation &separation)
{
    if (!inputs.ne20_22.given())
        return Problem { RawGasPart::Ne20Ne22, "neon needs its measured 20Ne/22Ne (ne20_22)" };
    if (!inputs.ne21_22.given())
        return Problem { RawGasPart::Ne21Ne22, "neon needs its measured 21Ne/22Ne (ne21_22)" };
    if (inputs.trappedNe.empty())
        return Problem { RawGasPart::TrappedNe,
            "neon needs its trapped end-member (trapped_ne, an id of the end-member library)" };
    const EndMemberLookup a = trappedValue(library, inputs.trappedNe, quantity::kNe20Ne22);
    if (!a.value)
        return Problem { RawGasPart::TrappedNe, a.error };
    const EndMemberLookup b = trappedValue(library, inputs.trappedNe, quantity::kNe21Ne22);
    if (!b.value)
        return Problem { RawGasPart::TrappedNe, b.error };
    const EndMemberLookup c = cosmogenicValue(library, quantity::kNe20Ne22,
        inputs.cosmogenicNe20_22 ? std::optional<Uncertain>(Uncertain { *inputs.cosmogenicNe20_22 })
                                 : std::nullopt);
    if (!c.value)
        return Problem { RawGasPart::CosmogenicNe20Ne22, c.error };
    separation.neonMeasured.ne20_22 = inputs.ne20_22;
    separation.neonMeasured.ne21_22 = inputs.ne21_22;
    separation.neonMeasured.ne22 = inputs.ne22;
    separation.neonMeasured.correlation = inputs.neCorrelation;
    separation.neonEnds = NeonEndMembers { inputs.trappedNe, *a.value, *b.value, *c.value };
    separation.picks.insert(separation.picks.end(), { a.provenance, b.provenance, c.provenance });
    separation.neon = deconvolveNeon(separation.neonMeasured, separation.neonEnds);
    return std::nullopt;
}

std::optional<Problem> separateArgon(
    const RawGasInputs &inputs, const EndMemberLibrary &library, RawGasSeparation &separation)
{
    if (!inputs.ar36_38.given())
        return Problem { RawGasPart::Ar36Ar38, "argon needs its measured 36Ar/38Ar (ar36_38)" };
    if (inputs.trappedAr.empty())
        return Problem { RawGasPart::TrappedAr,
            "argon needs its trapped end-member (trapped_ar, an id of the end-member library)" };
    const EndMemberLookup t = trappedValue(library, inputs.trappedAr, quantity::kAr36Ar38);
    if (!t.value)
        return Problem { RawGasPart::TrappedAr, t.error };
    const EndMemberLookup c = cosmogenicValue(library, quantity::kAr36Ar38,
        inputs.cosmogenicAr36_38 ? std::optional<Uncertain>(Uncertain { *inputs.cosmogenicAr36_38 })
                                 : std::nullopt);
    if (!c.value)
        return Problem { RawGasPart::CosmogenicAr36Ar38, c.error };
    separation.picks.insert(separation.picks.end(), { t.provenance, c.provenance });
    separation.argon = deconvolveArgon(ArgonMeasurement { inputs.ar36_38, inputs.ar38 },
        ArgonEndMembers { inputs.trappedAr, *t.value, *c.value });
    return std::nullopt;
}

std::optional<Problem> separateHelium(
    const RawGasInputs &inputs, const EndMemberLibrary &library, RawGasSeparation &separation)
{
    if (!inputs.he3.given())
        return Problem { RawGasPart::He3, "helium needs its measured 3He (he3)" };
    HeliumMeasurement measured { inputs.he3, inputs.he4, Uncertain {} };
    HeliumEndMembers ends;
    if (noTrappedHelium(inputs.trappedHe)) {
        separation.heliumMode = TrappedHelium::None;
        separation.picks.push_back("trapped He: none (3He_c = 3He_m)");
    } else {
        const EndMemberLookup ratio = trappedValue(library, inputs.trappedHe, quantity::kHe3He4);
        if (!ratio.value)
            return Problem { RawGasPart::TrappedHe, ratio.error };
        ends.trappedId = inputs.trappedHe;
        ends.trappedHe3He4 = *ratio.value;
        separation.picks.push_back(ratio.provenance);
        if (inputs.ne22.given()) {
            // Gas-rich: the trapped 4He goes with the trapped 20Ne in the end-member's ratio.
            const EndMemberLookup he4ne20
                = trappedValue(library, inputs.trappedHe, quantity::kHe4Ne20);
            if (!he4ne20.value)
                return Problem { RawGasPart::TrappedHe, he4ne20.error };
            ends.trappedHe4Ne20 = *he4ne20.value;
            separation.picks.push_back(he4ne20.provenance);
            separation.heliumMode = TrappedHelium::FromNeon;
            if (separation.neon && separation.neon->ok)
                measured.ne20t = separation.neon->ne20t.result;
        } else if (inputs.he4.given()) {
            separation.heliumMode = TrappedHelium::Measured4He;
            separation.picks.push_back("trapped 4He: all the measured 4He (an upper bound)");
        } else {
            return Problem { RawGasPart::TrappedHe,
                "a trapped helium end-member needs the neon's 22Ne (ne22) or the measured 4He "
                "(he4)" };
        }
    }
    if (separation.heliumMode == TrappedHelium::FromNeon && !measured.ne20t.given()) {
        HeliumCorrection refused;
        refused.refusal
            = "no trapped 20Ne to take the trapped 4He from: the neon was not separated";
        separation.helium = refused;
        return std::nullopt;
    }
    separation.helium = correctHelium(measured, ends, separation.heliumMode);
    return std::nullopt;
}

} // namespace

std::optional<Uncertain> RawGasSeparation::ne22Ne21c() const
{
    return neon && neon->ok ? finiteResult(neon->ne22_21c.result) : std::nullopt;
}

std::optional<Uncertain> RawGasSeparation::ne21Ne22c() const
{
    return neon && neon->ok ? finiteResult(neon->ne21_22c.result) : std::nullopt;
}

std::optional<Uncertain> RawGasSeparation::ne21c() const
{
    return neon && neon->ok ? finiteResult(neon->ne21c.result) : std::nullopt;
}

std::optional<Uncertain> RawGasSeparation::ar38c() const
{
    return argon && argon->ok ? finiteResult(argon->ar38c.result) : std::nullopt;
}

std::optional<Uncertain> RawGasSeparation::he3c() const
{
    return helium && helium->ok ? finiteResult(helium->he3c.result) : std::nullopt;
}

std::vector<std::string> RawGasSeparation::refusals() const
{
    std::vector<std::string> found;
    if (neon && !neon->ok)
        found.push_back("neon: " + neon->refusal);
    if (argon && !argon->ok)
        found.push_back("argon: " + argon->refusal);
    if (helium && !helium->ok)
        found.push_back("helium: " + helium->refusal);
    return found;
}

std::vector<std::string> RawGasSeparation::flags() const
{
    std::vector<std::string> found;
    if (neon && neon->ok)
        for (const std::string &flag : neon->flags)
            found.push_back("neon: " + flag);
    if (helium && helium->ok)
        for (const std::string &flag : helium->flags)
            found.push_back("helium: " + flag);
    return found;
}

RawGasSeparation separateRawGas(const RawGasInputs &inputs, const EndMemberLibrary &library)
{
    RawGasSeparation separation;
    // Neon first: gas-rich helium takes its trapped 4He from the neon's trapped 20Ne.
    if (inputs.neonGiven())
        separation.problem = separateNeon(inputs, library, separation);
    if (!separation.problem && inputs.argonGiven())
        separation.problem = separateArgon(inputs, library, separation);
    if (!separation.problem && inputs.heliumGiven())
        separation.problem = separateHelium(inputs, library, separation);
    if (separation.problem) {
        // Nothing half-separated is used.
        RawGasSeparation refused;
        refused.problem = std::move(separation.problem);
        return refused;
    }
    return separation;
}

} // namespace talveron::deconvolution
