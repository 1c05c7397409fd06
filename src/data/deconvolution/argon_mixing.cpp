#include "data/deconvolution/argon_mixing.h"

#include "core/number_text.h"

#include <cmath>

namespace talveron::deconvolution {

ArgonDeconvolution deconvolveArgon(const ArgonMeasurement &measured, const ArgonEndMembers &ends)
{
    const std::string trapped = "'" + ends.trappedId + "'";
    if (!measured.ar36_38.usable())
        return refusedBecause<ArgonDeconvolution>(
            "The measured 36Ar/38Ar must be a number with a σ ≥ 0.");
    const bool amounts = measured.ar38.given();
    if (amounts && !measured.ar38.usable())
        return refusedBecause<ArgonDeconvolution>(
            "The measured 38Ar must be a number with a σ ≥ 0.");
    if (!ends.trappedAr36_38.usable())
        return refusedBecause<ArgonDeconvolution>(
            "The trapped end-member " + trapped + " must give 36Ar/38Ar as a number with a σ ≥ 0.");
    if (!ends.cosmogenicAr36_38.usable())
        return refusedBecause<ArgonDeconvolution>(
            "The cosmogenic (36Ar/38Ar)c must be a number with a σ ≥ 0.");

    const double rm = measured.ar36_38.value;
    const double rt = ends.trappedAr36_38.value;
    const double rc = ends.cosmogenicAr36_38.value;
    const double span = rt - rc;
    if (span == 0.0)
        return refusedBecause<ArgonDeconvolution>("The trapped end-member " + trapped
            + " and the cosmogenic component have the same 36Ar/38Ar (" + messageNumber(rt)
            + "): argon cannot be separated between them.");
    const double f = (rt - rm) / span;
    if (!(f >= 0.0 && f <= 1.0))
        return refusedBecause<ArgonDeconvolution>("The measured 36Ar/38Ar = " + messageNumber(rm)
            + " does not lie between trapped " + trapped + " (" + messageNumber(rt)
            + ") and cosmogenic (36Ar/38Ar)c = " + messageNumber(rc)
            + ": the cosmogenic share of 38Ar f38 = " + messageNumber(f) + " is outside [0, 1].");

    ArgonDeconvolution result;
    result.ok = true;
    const std::array<double, kArgonInputs> sigmas { measured.ar36_38.sigma,
        amounts ? measured.ar38.sigma : 0.0, ends.trappedAr36_38.sigma,
        ends.cosmogenicAr36_38.sigma };
    ArgonPartials df {};
    df[kArgonR] = -1.0 / span;
    df[kArgonTrappedR] = (rm - rc) / (span * span);
    df[kArgonCosmogenicR] = f / span;
    result.f38.set(f, df, sigmas);
    if (!amounts)
        return result;

    const double m = measured.ar38.value;
    ArgonPartials d38 {}, d36 {};
    for (std::size_t i = 0; i < kArgonInputs; ++i) {
        d38[i] = m * df[i];
        d36[i] = rc * m * df[i];
    }
    d38[kArgonAr38] = f;
    d36[kArgonAr38] = rc * f;
    d36[kArgonCosmogenicR] += f * m;
    result.ar38c.set(f * m, d38, sigmas);
    result.ar36c.set(rc * f * m, d36, sigmas);
    return result;
}

} // namespace talveron::deconvolution
