#include "data/exposure/exposure_columns.h"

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

constexpr const char *kRatesCcStp = "ccSTP/g/Ma";
constexpr const char *kRatesAtoms = "atoms/g/yr";

// The units the ages are worked out in: the database's own rate units when it has one noble-gas
// unit for the isotope, else the table's; absent when neither is a noble-gas unit.
std::optional<std::string> nativeUnits(
    const std::optional<std::string> &databaseUnits, const std::string &tableUnits)
{
    for (const std::optional<std::string> &units : { databaseUnits, std::optional(tableUnits) })
        if (units && (*units == kRatesCcStp || *units == kRatesAtoms))
            return units;
    return std::nullopt;
}

// T and σT at one row, with the unit factors looked up once for all rows. The rates go back to
// the database's own units by the exact inverse of the factor that took them to the table's, and
// C into those units once, with the Loschmidt constant: the same sample gives the same age in
// every table unit.
class AgeArithmetic
{
public:
    AgeArithmetic(const MeasuredConcentration &concentration, const std::string &tableUnits,
        const std::optional<std::string> &databaseUnits, double model)
        : m_model(model)
    {
        const std::optional<std::string> native = nativeUnits(databaseUnits, tableUnits);
        const std::optional<double> toTable
            = native ? convert_units(*native, tableUnits) : std::nullopt;
        if (!toTable || *toTable == 0.0)
            return;
        m_ccStp = *native == kRatesCcStp;
        m_toNative = 1.0 / *toTable;
        // C in the amount unit of the native rates.
        const bool sameAmount = (concentration.units == kConcentrationCcStp) == m_ccStp;
        const double factor = sameAmount ? 1.0
            : m_ccStp                    ? 1.0 / kLoschmidtPerCcStp
                                         : kLoschmidtPerCcStp;
        m_concentration = concentration.value * factor;
        m_sigma = concentration.sigma.value_or(0.0) * factor;
    }

    ExposureAge at(double rate) const
    {
        if (!m_toNative)
            return { kNaN, kNaN };
        // P in the native units per Ma; the atoms rates are per year.
        const double native = rate * *m_toNative;
        const double perMa = m_ccStp ? native : native * kYearsPerMa;
        const double age = m_concentration / perMa;
        // Relative errors in quadrature, written so that C = 0 still gives σC / P.
        const double fromConcentration = m_sigma / perMa;
        const double fromModel = m_model == 0.0 ? 0.0 : age * m_model;
        return { age, std::sqrt(fromConcentration * fromConcentration + fromModel * fromModel) };
    }

private:
    double m_concentration = 0.0;
    double m_sigma = 0.0;
    bool m_ccStp = true;
    std::optional<double> m_toNative;
    double m_model;
};

} // namespace

bool isSectionIsotope(const CalculationResults &results, const std::string &isotope)
{
    for (const auto &entry : results.elemental_pr)
        if (entry.first == isotope)
            return true;
    return false;
}

const NumericColumn *ageRates(const CalculationResults &results,
    const CalculationInputs &calculation, const std::string &isotope)
{
    // The correction factor corrects exactly the reference rate of an absolute measurement, so
    // the age of that isotope uses the corrected rate.
    if (!calculation.ratiometric && isotope == calculation.isotopeA)
        return results.pr ? &*results.pr : nullptr;
    return isotopeRates(results, isotope);
}

std::vector<ExposureAge> exposureAges(const MeasuredConcentration &concentration,
    const NumericColumn *rates, std::size_t rows, const std::string &tableUnits, double model,
    const std::optional<std::string> &databaseUnits)
{
    std::vector<ExposureAge> ages(rows, ExposureAge { kNaN, kNaN });
    if (!rates || rates->size() != rows)
        return ages;
    const AgeArithmetic arithmetic(concentration, tableUnits, databaseUnits, model);
    for (std::size_t i = 0; i < rows; ++i)
        ages[i] = arithmetic.at((*rates)[i]);
    return ages;
}

double sigmaDistance(double measured, double calculated, double measuredSigma, double model)
{
    // Without a model uncertainty its term is absent, also for an infinite rate (0·inf is nan).
    const double modelSigma = model == 0.0 ? 0.0 : model * calculated;
    const double sigma = std::sqrt(measuredSigma * measuredSigma + modelSigma * modelSigma);
    return std::fabs(measured - calculated) / sigma;
}

ExposureAge exposureAge(const MeasuredConcentration &concentration, double rate,
    const std::string &tableUnits, double model, const std::optional<std::string> &databaseUnits)
{
    return AgeArithmetic(concentration, tableUnits, databaseUnits, model).at(rate);
}

ExposureColumns ExposureColumns::build(const ExposureInputs &inputs,
    const CalculationInputs &calculation, const std::optional<std::string> &ageRateUnits,
    const CalculationResults &results, std::size_t rows)
{
    ExposureColumns columns;
    // Ages come from absolute rates: their model term is the rates' own.
    const double model = inputs.modelUncertainty.value_or(0.0);

    if (inputs.showsSigmaDistance()) {
        const double measured = results.myPR.value_or(kNaN);
        const double measuredSigma = inputs.measuredSigma.value_or(0.0);
        std::vector<double> values(rows, kNaN);
        if (results.pr && results.pr->size() == rows)
            for (std::size_t i = 0; i < rows; ++i)
                values[i] = talveron::sigmaDistance(
                    measured, (*results.pr)[i], measuredSigma, inputs.firstModel());
        columns.sigmaDistance = ExtraColumn { ColumnLabel::plain("|Δ|/σ"), NumberFormat::fixed(2),
            std::move(values) };
    }

    const std::optional<MeasuredConcentration> &concentration = inputs.concentration;
    if (!concentration || !isSectionIsotope(results, concentration->isotope))
        return columns;

    std::vector<double> ages(rows, kNaN);
    std::vector<double> sigmas(rows, kNaN);
    const std::vector<ExposureAge> atRows
        = exposureAges(*concentration, ageRates(results, calculation, concentration->isotope), rows,
            calculation.tableUnits, model, ageRateUnits);
    for (std::size_t i = 0; i < rows; ++i) {
        ages[i] = atRows[i].age;
        sigmas[i] = atRows[i].sigma;
    }
    columns.age = ExtraColumn { ColumnLabel::inUnits("T(" + concentration->isotope + ")", "Ma"),
        NumberFormat::general(4), std::move(ages) };
    if (inputs.showsAgeSigma())
        columns.ageSigma = ExtraColumn { ColumnLabel::inUnits("σT", "Ma"), NumberFormat::general(2),
            std::move(sigmas) };
    return columns;
}

} // namespace talveron
