#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "core/number_text.h"

namespace talveron::deconvolution {

// A number and its 1σ in the number's units. A value that was not given is NaN (an infinite one
// was given, and is refused where it is used).
struct Uncertain
{
    double value = std::numeric_limits<double>::quiet_NaN();
    double sigma = 0.0;

    bool given() const { return !std::isnan(value); }
    // Finite with a σ ≥ 0: what every separation takes as an input.
    bool usable() const { return std::isfinite(value) && std::isfinite(sigma) && sigma >= 0.0; }
};

// A number in a refusal or flag: six significant digits are what a lab quotes a ratio to.
inline std::string messageNumber(double value)
{
    return formatNumber(value, ".6g");
}

// What every separation result says first: whether it holds numbers, and if not, why.
struct SeparationOutcome
{
    bool ok = false;
    std::string refusal; // when !ok
};

// A separation result that says why it was refused instead of holding numbers.
template <typename Result> Result refusedBecause(std::string why)
{
    Result result;
    result.refusal = std::move(why);
    return result;
}

// The partial derivatives of one result by each of N inputs.
template <std::size_t N> using Partials = std::array<double, N>;

// First-order (linear) propagation: σ² = Σ (∂y/∂xᵢ σᵢ)² + 2 ∂y/∂x_p ∂y/∂x_q ρ σ_p σ_q for the one
// correlated pair (p, q) of inputs; every other pair is independent.
template <std::size_t N>
double propagatedSigma(const Partials<N> &partials, const std::array<double, N> &sigmas,
    std::size_t p = 0, std::size_t q = 0, double correlation = 0.0)
{
    double variance = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
        const double term = partials[i] * sigmas[i];
        variance += term * term;
    }
    if (p != q && correlation != 0.0)
        variance += 2.0 * partials[p] * partials[q] * correlation * sigmas[p] * sigmas[q];
    // A correlation of ±1 may leave a rounding error below zero.
    return std::sqrt(variance > 0.0 ? variance : 0.0);
}

// One result of a separation with its first-order σ and its partial derivatives by each of the
// N inputs.
template <std::size_t N> struct SeparatedQuantity
{
    Uncertain result;
    Partials<N> partials {};

    // The value with its partials and the σ they propagate from the inputs' σ (see
    // propagatedSigma for the correlated pair p, q).
    void set(double value, const Partials<N> &by, const std::array<double, N> &sigmas,
        std::size_t p = 0, std::size_t q = 0, double correlation = 0.0)
    {
        result.value = value;
        partials = by;
        result.sigma = propagatedSigma(by, sigmas, p, q, correlation);
    }
};

} // namespace talveron::deconvolution
