#pragma once

#include "core/json_value.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace talveron::python {

// A profile repository held in memory, replaced as a whole on every edit so that a calculation
// that took it keeps its own.
using ProfilesSnapshot = std::shared_ptr<const JsonObject>;

struct CalculationOptions
{
    std::optional<std::string> tableUnits;
    std::optional<int> tableScaling;
    std::optional<double> correctionFactor;
    std::optional<double> maxPercent;
    std::optional<double> maxSigma;
    bool jointFit = false;
    bool allIsotopes = true;
    bool concordance = false; // the summary gains the concordance fields
    std::optional<std::string> companionPath; // as given, relative to the working directory
    // Raw gas is separated with the end-member library of this path (named by end_members, or
    // the shipped one).
    bool rawGas = false;
    std::string endMembersPath;
    bool endMembersAsked = false;
    bool sigmaKinds = false; // each age's internal σ beside the external one
    // Draws of the sample and their seed; not part of the evaluation's key.
    std::optional<std::size_t> monteCarlo;
    std::uint64_t seed = 1;
    std::optional<std::string> relationsPath; // as given, relative to the working directory
};

// What a calculation's evaluation is set up from: the options it takes and the repository.
struct EvaluationKey
{
    CalculationOptions options;
    ProfilesSnapshot profiles; // held, so that its address names no other repository

    bool operator==(const EvaluationKey &other) const
    {
        const CalculationOptions &a = options;
        const CalculationOptions &b = other.options;
        return a.tableUnits == b.tableUnits && a.tableScaling == b.tableScaling
            && sameNumber(a.correctionFactor, b.correctionFactor)
            && sameNumber(a.maxPercent, b.maxPercent) && sameNumber(a.maxSigma, b.maxSigma)
            && a.jointFit == b.jointFit && a.allIsotopes == b.allIsotopes
            && a.companionPath == b.companionPath && a.relationsPath == b.relationsPath
            && a.sigmaKinds == b.sigmaKinds && a.rawGas == b.rawGas
            && a.endMembersPath == b.endMembersPath && a.endMembersAsked == b.endMembersAsked
            && profiles == other.profiles;
    }

private:
    // The same number as written: -0 is not 0, and a NaN is itself.
    static bool sameNumber(const std::optional<double> &a, const std::optional<double> &b)
    {
        if (!a || !b)
            return !a && !b;
        if (std::isnan(*a) || std::isnan(*b))
            return std::isnan(*a) && std::isnan(*b);
        return *a == *b && std::signbit(*a) == std::signbit(*b);
    }
};

} // namespace talveron::python
