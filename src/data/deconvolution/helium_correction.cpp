#include "data/deconvolution/helium_correction.h"

#include "core/number_text.h"

#include <cmath>

namespace talveron::deconvolution {

namespace {

// The trapped 4He the mode assumes, its partials and the σ of the inputs it takes; `refusal`
// says which input the mode lacks.
struct TrappedHe4
{
    double value = 0.0;
    HeliumPartials partials {};
    std::array<double, kHeliumInputs> sigmas {};
    std::string refusal;
};

TrappedHe4 trappedHe4(const HeliumMeasurement &measured, const HeliumEndMembers &ends,
    TrappedHelium mode, const std::string &trapped)
{
    TrappedHe4 he4t;
    he4t.sigmas[kHeliumHe3] = measured.he3.sigma;
    if (mode != TrappedHelium::None) {
        if (!ends.trappedHe3He4.usable())
            return refusedBecause<TrappedHe4>("The trapped end-member " + trapped
                + " must give 3He/4He as a number with a σ ≥ 0.");
        he4t.sigmas[kHeliumTrappedHe3He4] = ends.trappedHe3He4.sigma;
    }
    if (mode == TrappedHelium::FromNeon) {
        if (!measured.ne20t.usable())
            return refusedBecause<TrappedHe4>(
                "The trapped 20Ne from the neon separation is needed for the trapped "
                "4He and must be a number with a σ ≥ 0.");
        if (!ends.trappedHe4Ne20.usable())
            return refusedBecause<TrappedHe4>("The trapped end-member " + trapped
                + " must give 4He/20Ne as a number with a σ ≥ 0.");
        he4t.sigmas[kHeliumNe20t] = measured.ne20t.sigma;
        he4t.sigmas[kHeliumTrappedHe4Ne20] = ends.trappedHe4Ne20.sigma;
        he4t.value = measured.ne20t.value * ends.trappedHe4Ne20.value;
        he4t.partials[kHeliumNe20t] = ends.trappedHe4Ne20.value;
        he4t.partials[kHeliumTrappedHe4Ne20] = measured.ne20t.value;
    } else if (mode == TrappedHelium::Measured4He) {
        if (!measured.he4.given())
            return refusedBecause<TrappedHe4>(
                "Taking the measured 4He as trapped needs the measured 4He.");
        he4t.value = measured.he4.value;
        he4t.partials[kHeliumHe4] = 1.0;
    }
    if (measured.he4.given())
        he4t.sigmas[kHeliumHe4] = measured.he4.sigma;
    return he4t;
}

} // namespace

HeliumCorrection correctHelium(
    const HeliumMeasurement &measured, const HeliumEndMembers &ends, TrappedHelium mode)
{
    const std::string trapped = "'" + ends.trappedId + "'";
    if (!measured.he3.usable())
        return refusedBecause<HeliumCorrection>("The measured 3He must be a number with a σ ≥ 0.");
    if (measured.he4.given() && !measured.he4.usable())
        return refusedBecause<HeliumCorrection>("The measured 4He must be a number with a σ ≥ 0.");
    TrappedHe4 he4t = trappedHe4(measured, ends, mode, trapped);
    if (!he4t.refusal.empty())
        return refusedBecause<HeliumCorrection>(std::move(he4t.refusal));

    const double ratio = mode == TrappedHelium::None ? 0.0 : ends.trappedHe3He4.value;
    const double he3c = measured.he3.value - ratio * he4t.value;
    if (he3c < 0.0)
        return refusedBecause<HeliumCorrection>("The trapped 3He ("
            + messageNumber(ratio * he4t.value) + " = 3He/4He of " + trapped + " × trapped 4He "
            + messageNumber(he4t.value) + ") exceeds the measured 3He ("
            + messageNumber(measured.he3.value) + ").");
    HeliumCorrection result;
    result.ok = true;
    result.he4t.set(he4t.value, he4t.partials, he4t.sigmas);
    HeliumPartials d3 {};
    for (std::size_t i = 0; i < kHeliumInputs; ++i)
        d3[i] = -ratio * he4t.partials[i];
    d3[kHeliumHe3] = 1.0;
    if (mode != TrappedHelium::None)
        d3[kHeliumTrappedHe3He4] = -he4t.value;
    result.he3c.set(he3c, d3, he4t.sigmas);
    if (mode == TrappedHelium::FromNeon && measured.he4.given() && he4t.value > measured.he4.value)
        result.flags.push_back("The trapped 4He from neon (" + messageNumber(he4t.value)
            + ") exceeds the measured 4He (" + messageNumber(measured.he4.value)
            + "): helium was lost, or " + "the 4He/20Ne of " + trapped
            + " is too high for this sample.");
    return result;
}

} // namespace talveron::deconvolution
