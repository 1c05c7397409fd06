#pragma once

// A checked sample's measurements part by part, as its line gave them: a σ absolute or in
// percent, units ("" where the field was blank) and a power of ten (0 where blank).
#include "batch/sample.h"

#include <cstdint>
#include <optional>
#include <string>

namespace talveron::batch::sample_parts {

inline std::optional<double> absoluteSigma(const Sample &sample, Slot slot)
{
    const TypedMeasurement &measurement = sample.measurement(slot);
    return measurement.sigmaIsPercent ? std::nullopt : measurement.sigma;
}

inline std::optional<double> percentSigma(const Sample &sample, Slot slot)
{
    const TypedMeasurement &measurement = sample.measurement(slot);
    return measurement.sigmaIsPercent ? measurement.sigma : std::nullopt;
}

inline std::string unitsOf(const Sample &sample, Slot slot)
{
    return sample.measurement(slot).units.value_or(std::string());
}

inline std::int64_t powerOf(const Sample &sample, Slot slot)
{
    return static_cast<std::int64_t>(sample.measurement(slot).scaling.value_or(0.0));
}

inline void setPercentSigma(TypedMeasurement &measurement, double percent)
{
    measurement.sigma = percent;
    measurement.sigmaIsPercent = true;
}

} // namespace talveron::batch::sample_parts
