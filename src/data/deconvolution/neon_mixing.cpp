#include "data/deconvolution/neon_mixing.h"

#include "core/number_text.h"

#include <cmath>
#include <limits>

namespace talveron::deconvolution {

namespace {

// Why the inputs cannot be separated at all; empty when they are usable.
std::string inputProblem(
    const NeonMeasurement &measured, const NeonEndMembers &ends, const std::string &trapped)
{
    if (!measured.ne20_22.usable() || !measured.ne21_22.usable())
        return "The measured 20Ne/22Ne and 21Ne/22Ne must be numbers with a σ ≥ 0.";
    if (measured.ne22.given() && !measured.ne22.usable())
        return "The measured 22Ne must be a number with a σ ≥ 0.";
    if (!ends.trappedNe20_22.usable() || !ends.trappedNe21_22.usable())
        return "The trapped end-member " + trapped
            + " must give 20Ne/22Ne and 21Ne/22Ne as numbers with a σ ≥ 0.";
    if (!ends.cosmogenicNe20_22.usable())
        return "The cosmogenic (20Ne/22Ne)c must be a number with a σ ≥ 0.";
    if (!std::isfinite(measured.correlation) || std::fabs(measured.correlation) > 1.0)
        return "The correlation of the measured 20Ne/22Ne and 21Ne/22Ne must lie in "
               "[−1, 1].";
    return std::string();
}

// A measured point between its end-members: what every result is built from.
struct NeonPoint
{
    double a = 0.0, b = 0.0, at = 0.0, bt = 0.0, ac = 0.0;
    double n22 = 0.0; // nan without the amounts
    double span = 0.0; // a_t − a_c
    double f = 0.0; // f22
    double d = 0.0; // D
    std::array<double, kNeonInputs> sigmas {};
    double rho = 0.0;

    NeonPoint(const NeonMeasurement &measured, const NeonEndMembers &ends, bool amounts)
        : a(measured.ne20_22.value), b(measured.ne21_22.value), at(ends.trappedNe20_22.value),
          bt(ends.trappedNe21_22.value), ac(ends.cosmogenicNe20_22.value),
          n22(amounts ? measured.ne22.value : std::nan("")), span(at - ac)
    {
        if (span != 0.0) {
            f = (at - a) / span;
            d = b - (1.0 - f) * bt;
        }
        sigmas = { measured.ne20_22.sigma, measured.ne21_22.sigma,
            amounts ? measured.ne22.sigma : 0.0, ends.trappedNe20_22.sigma,
            ends.trappedNe21_22.sigma, ends.cosmogenicNe20_22.sigma };
        rho = measured.correlation;
    }

    void set(NeonQuantity &quantity, double value, const NeonPartials &partials) const
    {
        quantity.set(value, partials, sigmas, kNeonA, kNeonB, rho);
    }
};

// Why the point cannot be separated between its end-members; empty when it lies in the
// mixing triangle.
std::string mixingProblem(const NeonPoint &p, const std::string &trapped)
{
    if (p.span == 0.0)
        return "The trapped end-member " + trapped
            + " and the cosmogenic component have the same 20Ne/22Ne (" + messageNumber(p.at)
            + "): neon cannot be separated between them.";
    const std::string point = "The neon point 20Ne/22Ne = " + messageNumber(p.a)
        + ", 21Ne/22Ne = " + messageNumber(p.b) + " lies outside the mixing triangle of trapped "
        + trapped + " (" + messageNumber(p.at) + ", " + messageNumber(p.bt)
        + ") and cosmogenic (20Ne/22Ne)c = " + messageNumber(p.ac) + ": ";
    if (!(p.f >= 0.0 && p.f <= 1.0))
        return point + "the cosmogenic share of 22Ne f22 = " + messageNumber(p.f)
            + " is outside [0, 1].";
    if (!(p.d > 0.0))
        return point + "D = 21Ne/22Ne − (1 − f22)·(21Ne/22Ne)t = " + messageNumber(p.d)
            + " is not positive (no cosmogenic 21Ne).";
    return std::string();
}

// f22, D and the cosmogenic ratios; `df` and `dd` receive the partials of f22 and D.
void setRatios(NeonDeconvolution &result, const NeonPoint &p, NeonPartials &df, NeonPartials &dd)
{
    const double f = p.f;
    const double d = p.d;
    // ∂f22: f22 = (a_t − a)/(a_t − a_c).
    df = {};
    df[kNeonA] = -1.0 / p.span;
    df[kNeonTrappedA] = (p.a - p.ac) / (p.span * p.span);
    df[kNeonCosmogenicA] = f / p.span;
    p.set(result.f22, f, df);

    // ∂D: D = b − (1 − f22)·b_t, so ∂D/∂x = [x is b] − [x is b_t]·(1 − f22) + b_t·∂f22/∂x.
    dd = {};
    for (std::size_t i = 0; i < kNeonInputs; ++i)
        dd[i] = p.bt * df[i];
    dd[kNeonB] += 1.0;
    dd[kNeonTrappedB] -= 1.0 - f;
    p.set(result.d, d, dd);

    // (22/21)c = f22/D and its inverse (21/22)c = D/f22.
    const double r = f / d;
    NeonPartials dr {};
    for (std::size_t i = 0; i < kNeonInputs; ++i)
        dr[i] = df[i] / d - r * dd[i] / d;
    p.set(result.ne22_21c, r, dr);
    NeonPartials dinverse {};
    if (f > 0.0) {
        for (std::size_t i = 0; i < kNeonInputs; ++i)
            dinverse[i] = dd[i] / f - (d / f) * df[i] / f;
        p.set(result.ne21_22c, d / f, dinverse);
    } else {
        // No cosmogenic 22Ne: the ratio is unbounded.
        result.ne21_22c.result = { std::numeric_limits<double>::infinity(), 0.0 };
    }
}

// The amounts: 21Ne_c = 22Ne·D, 22Ne_c = 22Ne·f22, 20Ne_t = 22Ne·(1 − f22)·a_t.
void setAmounts(
    NeonDeconvolution &result, const NeonPoint &p, const NeonPartials &df, const NeonPartials &dd)
{
    const double n22 = p.n22;
    const double f = p.f;
    NeonPartials d21 {}, d22 {}, d20 {};
    for (std::size_t i = 0; i < kNeonInputs; ++i) {
        d21[i] = n22 * dd[i];
        d22[i] = n22 * df[i];
        d20[i] = -n22 * p.at * df[i];
    }
    d21[kNeonNe22] = p.d;
    d22[kNeonNe22] = f;
    d20[kNeonNe22] = (1.0 - f) * p.at;
    d20[kNeonTrappedA] += n22 * (1.0 - f);
    p.set(result.ne21c, n22 * p.d, d21);
    p.set(result.ne22c, n22 * f, d22);
    p.set(result.ne20t, n22 * (1.0 - f) * p.at, d20);
}

} // namespace

NeonDeconvolution deconvolveNeon(const NeonMeasurement &measured, const NeonEndMembers &ends)
{
    const std::string trapped = "'" + ends.trappedId + "'";
    if (std::string problem = inputProblem(measured, ends, trapped); !problem.empty())
        return refusedBecause<NeonDeconvolution>(std::move(problem));
    const bool amounts = measured.ne22.given();
    const NeonPoint point(measured, ends, amounts);
    if (std::string problem = mixingProblem(point, trapped); !problem.empty())
        return refusedBecause<NeonDeconvolution>(std::move(problem));

    NeonDeconvolution result;
    result.ok = true;
    NeonPartials df {}, dd {};
    setRatios(result, point, df, dd);
    if (amounts)
        setAmounts(result, point, df, dd);

    const double r = result.ne22_21c.result.value;
    if (r > kSolarCosmicRayNe22Ne21)
        result.flags.push_back("(22Ne/21Ne)c = " + messageNumber(r) + " > "
            + messageNumber(kSolarCosmicRayNe22Ne21) + ": " + kSolarCosmicRayFlag + ".");
    return result;
}

} // namespace talveron::deconvolution
