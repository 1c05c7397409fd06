#include "data/exposure_columns.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kYearsPerMa = 1e6;

const NumericColumn *isotopeRates(const CalculationResults &results, const std::string &isotope)
{
    for (const auto &[name, rates] : results.elemental_pr)
        if (name == isotope)
            return rates ? &*rates : nullptr;
    return nullptr;
}

bool isSectionIsotope(const CalculationResults &results, const std::string &isotope)
{
    for (const auto &entry : results.elemental_pr)
        if (entry.first == isotope)
            return true;
    return false;
}

// T and σT at one row, with the unit factor looked up once for all rows.
class AgeArithmetic
{
public:
    AgeArithmetic(
        const MeasuredConcentration &concentration, const std::string &tableUnits, double model)
        : m_concentration(concentration.value), m_sigma(concentration.sigma.value_or(0.0)),
          m_ccStp(concentration.units == kConcentrationCcStp),
          m_factor(convert_units(tableUnits, m_ccStp ? "ccSTP/g/Ma" : "atoms/g/yr")), m_model(model)
    { }

    ExposureAge at(double rate) const
    {
        if (!m_factor)
            return { kNaN, kNaN };
        // P in C's units per Ma; the atoms rates are per year.
        const double converted = rate * *m_factor;
        const double age
            = m_ccStp ? m_concentration / converted : m_concentration / converted / kYearsPerMa;
        const double perMa = m_ccStp ? converted : converted * kYearsPerMa;
        // Relative errors in quadrature, written so that C = 0 still gives σC / P.
        const double fromConcentration = m_sigma / perMa;
        const double fromModel = m_model == 0.0 ? 0.0 : age * m_model;
        return { age, std::sqrt(fromConcentration * fromConcentration + fromModel * fromModel) };
    }

private:
    double m_concentration;
    double m_sigma;
    bool m_ccStp;
    std::optional<double> m_factor;
    double m_model;
};

} // namespace

double sigmaDistance(double measured, double calculated, double measuredSigma, double model)
{
    // Without a model uncertainty its term is absent, also for an infinite rate (0·inf is nan).
    const double modelSigma = model == 0.0 ? 0.0 : model * calculated;
    const double sigma = std::sqrt(measuredSigma * measuredSigma + modelSigma * modelSigma);
    return std::fabs(measured - calculated) / sigma;
}

ExposureAge exposureAge(const MeasuredConcentration &concentration, double rate,
    const std::string &tableUnits, double model)
{
    return AgeArithmetic(concentration, tableUnits, model).at(rate);
}

ExposureColumns ExposureColumns::build(const ExposureInputs &inputs,
    const CalculationInputs &calculation, const CalculationResults &results, std::size_t rows)
{
    ExposureColumns columns;
    const double model = inputs.modelUncertainty.value_or(0.0);

    if (inputs.showsSigmaDistance()) {
        const double measured = results.myPR.value_or(kNaN);
        const double measuredSigma = inputs.measuredSigma.value_or(0.0);
        std::vector<double> values(rows, kNaN);
        if (results.pr && results.pr->size() == rows)
            for (std::size_t i = 0; i < rows; ++i)
                values[i]
                    = talveron::sigmaDistance(measured, (*results.pr)[i], measuredSigma, model);
        columns.sigmaDistance = ExtraColumn { "|Δ|/σ", NumberFormat::fixed(2), std::move(values) };
    }

    const std::optional<MeasuredConcentration> &concentration = inputs.concentration;
    if (!concentration || !isSectionIsotope(results, concentration->isotope))
        return columns;

    // The correction factor corrects exactly the reference rate of an absolute measurement, so
    // the age of that isotope uses the corrected rate.
    const NumericColumn *rates
        = !calculation.ratiometric && concentration->isotope == calculation.isotopeA
        ? (results.pr ? &*results.pr : nullptr)
        : isotopeRates(results, concentration->isotope);
    const AgeArithmetic arithmetic(*concentration, calculation.tableUnits, model);
    std::vector<double> ages(rows, kNaN);
    std::vector<double> sigmas(rows, kNaN);
    if (rates && rates->size() == rows) {
        for (std::size_t i = 0; i < rows; ++i) {
            const ExposureAge at = arithmetic.at((*rates)[i]);
            ages[i] = at.age;
            sigmas[i] = at.sigma;
        }
    }
    columns.age = ExtraColumn { "T(" + concentration->isotope + ") (Ma)", NumberFormat::general(4),
        std::move(ages) };
    if (inputs.showsAgeSigma())
        columns.ageSigma = ExtraColumn { "σT (Ma)", NumberFormat::general(2), std::move(sigmas) };
    return columns;
}

} // namespace talveron
