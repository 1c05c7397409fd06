#include "data/exposure/second_measurement.h"

#include <cmath>
#include <limits>
#include <utility>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const NumericColumn *ratesOf(const CalculationResults &results, const std::string &isotope)
{
    for (const auto &[name, rates] : results.elemental_pr)
        if (name == isotope)
            return rates ? &*rates : nullptr;
    return nullptr;
}

} // namespace

std::optional<SecondMeasurement> SecondMeasurement::from(const CalculationInputs &inputs)
{
    SecondMeasurement second;
    second.isotopeA = inputs.secondIsotopeA;
    second.isotopeB = inputs.secondIsotopeB;
    const TypedMeasurement &typed = inputs.second;
    if (second.isotopeA.empty() || !typed.value)
        return std::nullopt;

    // Formed like the first measured value: the power first, then the units factor; a ratio
    // has neither.
    double factor = 1.0;
    if (!second.ratiometric()) {
        factor = powerOfTen(typed.scaling.value_or(0.0));
        // The units selector starts on the table units, so a value typed without touching it
        // means those.
        const std::string units = typed.units.value_or(inputs.tableUnits);
        factor *= convert_units(units, inputs.tableUnits).value_or(kNaN);
    }
    second.measured = *typed.value * factor;
    if (typed.sigma)
        second.sigma = typed.sigmaIsPercent ? std::fabs(second.measured * *typed.sigma / 100.0)
                                            : std::fabs(*typed.sigma * factor);
    return second;
}

SecondMeasurementColumns SecondMeasurementColumns::build(const SecondMeasurement &second,
    double model, const CalculationResults &results, std::size_t rows)
{
    std::vector<double> calculated(rows, kNaN);
    const NumericColumn *numerator = ratesOf(results, second.isotopeA);
    const NumericColumn *divisor
        = second.ratiometric() ? ratesOf(results, second.isotopeB) : nullptr;
    const bool usable = numerator && numerator->size() == rows
        && (!second.ratiometric() || (divisor && divisor->size() == rows));
    if (usable)
        for (std::size_t i = 0; i < rows; ++i)
            calculated[i] = divisor ? (*numerator)[i] / (*divisor)[i] : (*numerator)[i];

    SecondMeasurementColumns columns;
    std::vector<double> distances(rows);
    const double sigma = second.sigma.value_or(0.0);
    for (std::size_t i = 0; i < rows; ++i)
        distances[i] = talveron::sigmaDistance(second.measured, calculated[i], sigma, model);
    columns.sigmaDistance = ExtraColumn { ColumnLabel::plain("|Δ|/σ " + second.quantity()),
        NumberFormat::fixed(2), std::move(distances) };
    if (second.ratiometric())
        columns.ratio = ExtraColumn { ColumnLabel::plain(second.quantity()),
            NumberFormat::general(4), std::move(calculated) };
    return columns;
}

} // namespace talveron
