#include "data/exposure/age_concordance.h"

#include "data/exposure/rounded_together.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t k3He = 0;
constexpr std::size_t k21Ne = 1;
constexpr std::size_t k38Ar = 2;

std::vector<double> ratioOf(
    const std::vector<double> &numerator, const std::vector<double> &denominator)
{
    std::vector<double> ratio(numerator.size(), kNaN);
    for (std::size_t i = 0; i < ratio.size() && i < denominator.size(); ++i)
        ratio[i] = numerator[i] / denominator[i];
    return ratio;
}

} // namespace

const std::array<ConcordanceNuclide, 3> &concordanceNuclides()
{
    static const std::array<ConcordanceNuclide, 3> nuclides { {
        { "3He", "T3", ColumnRole::Concordance3He, ColumnRole::Concordance3HeSigma },
        { "21Ne", "T21", ColumnRole::Concordance21Ne, ColumnRole::Concordance21NeSigma },
        { "38Ar", "T38", ColumnRole::Concordance38Ar, ColumnRole::Concordance38ArSigma },
    } };
    return nuclides;
}

std::optional<ConcordanceInputs> ConcordanceInputs::from(const CalculationInputs &inputs)
{
    if (inputs.databaseType != "NobleGases")
        return std::nullopt;
    ConcordanceInputs concordance;
    std::size_t given = 0;
    for (std::size_t i = 0; i < concordance.concentrations.size(); ++i) {
        concordance.concentrations[i]
            = typedConcentration(concordanceNuclides()[i].isotope, inputs.concordance[i]);
        given += concordance.concentrations[i] ? 1 : 0;
    }
    if (given < 2)
        return std::nullopt;
    if (inputs.modelUncertaintyPercent)
        concordance.model = *inputs.modelUncertaintyPercent / 100.0;
    if (inputs.modelUncertaintyRatioPercent)
        concordance.ratioModel = *inputs.modelUncertaintyRatioPercent / 100.0;
    return concordance;
}

std::optional<double> ConcordanceInputs::t3OverT21RelativeSigma() const
{
    const std::optional<MeasuredConcentration> &helium = concentrations[k3He];
    const std::optional<MeasuredConcentration> &neon = concentrations[k21Ne];
    if (!helium || !neon)
        return std::nullopt;
    const auto relative = [](const MeasuredConcentration &c) {
        return c.sigma && c.value != 0.0 ? std::fabs(*c.sigma / c.value) : 0.0;
    };
    return std::sqrt(
        std::pow(relative(*helium), 2) + std::pow(relative(*neon), 2) + ratioModel * ratioModel);
}

std::vector<RoleColumn> concordanceColumns(const ConcordanceInputs &inputs,
    const CalculationInputs &calculation, const Database &database,
    const CalculationResults &results, std::size_t rows)
{
    std::vector<RoleColumn> columns;
    std::array<std::optional<std::vector<double>>, 3> ages;
    for (std::size_t i = 0; i < inputs.concentrations.size(); ++i) {
        const std::optional<MeasuredConcentration> &concentration = inputs.concentrations[i];
        if (!concentration || !isSectionIsotope(results, concentration->isotope))
            continue;
        const ConcordanceNuclide &nuclide = concordanceNuclides()[i];
        const IsotopeEntry *entry = database.isotope(concentration->isotope);
        // The same arithmetic as the exposure age's, so the two agree for the same inputs.
        const std::vector<ExposureAge> atRows = exposureAges(*concentration,
            ageRates(results, calculation, concentration->isotope), rows, calculation.tableUnits,
            inputs.model, entry ? entry->commonRateUnits() : std::nullopt);
        std::vector<double> values(rows);
        std::vector<double> sigmas(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            values[row] = atRows[row].age;
            sigmas[row] = atRows[row].sigma;
        }
        ages[i] = values;
        const std::string label = nuclide.label;
        columns.push_back({ nuclide.age,
            ExtraColumn {
                ColumnLabel::inUnits(label, "Ma"), NumberFormat::general(4), std::move(values) } });
        if (concentration->sigma || inputs.model != 0.0)
            columns.push_back({ nuclide.sigma,
                ExtraColumn { ColumnLabel::inUnits("σ" + label, "Ma"), NumberFormat::general(2),
                    std::move(sigmas) } });
    }
    if (ages[k3He] && ages[k21Ne])
        columns.push_back({ ColumnRole::ConcordanceT3OverT21,
            ExtraColumn { ColumnLabel::plain("T3/T21"), NumberFormat::fixed(2),
                ratioOf(*ages[k3He], *ages[k21Ne]) } });
    if (ages[k38Ar] && ages[k21Ne])
        columns.push_back({ ColumnRole::ConcordanceT38OverT21,
            ExtraColumn { ColumnLabel::plain("T38/T21"), NumberFormat::fixed(2),
                ratioOf(*ages[k38Ar], *ages[k21Ne]) } });
    return columns;
}

std::optional<Concordance> concordanceAt(const ResultTableData &table, std::size_t row)
{
    Concordance concordance;
    std::array<std::optional<ConcordanceAge>, 3> ages;
    for (std::size_t i = 0; i < concordanceNuclides().size(); ++i) {
        const ConcordanceNuclide &nuclide = concordanceNuclides()[i];
        const std::optional<std::size_t> age = table.column(nuclide.age);
        if (!age)
            continue;
        const std::optional<std::size_t> sigma = table.column(nuclide.sigma);
        ages[i] = ConcordanceAge { nuclide.label, table.value(row, *age),
            sigma ? std::optional<double>(table.value(row, *sigma)) : std::nullopt };
        concordance.ages.push_back(*ages[i]);
    }
    if (concordance.ages.empty())
        return std::nullopt;
    if (const std::optional<std::size_t> ratio = table.column(ColumnRole::ConcordanceT3OverT21))
        concordance.t3OverT21 = table.value(row, *ratio);
    if (const std::optional<std::size_t> ratio = table.column(ColumnRole::ConcordanceT38OverT21))
        concordance.t38OverT21 = table.value(row, *ratio);
    // Judged on the ratio with its own σ, as a ratio is judged elsewhere; without any σ "beyond
    // 2σ" cannot be judged: no note.
    if (concordance.t3OverT21 && table.t3OverT21RelativeSigma
        && *table.t3OverT21RelativeSigma > 0.0) {
        const double ratio = *concordance.t3OverT21;
        concordance.possibleHeliumLoss
            = 1.0 - ratio > 2.0 * std::fabs(ratio) * *table.t3OverT21RelativeSigma;
    }
    return concordance;
}

std::string concordanceText(const Concordance &concordance)
{
    std::string text;
    for (const ConcordanceAge &age : concordance.ages)
        text += (text.empty() ? "" : ", ") + age.label + " "
            + valueWithSigmaText(age.age, age.sigma) + " Ma";
    const NumberFormat ratio = NumberFormat::fixed(2);
    if (concordance.t3OverT21)
        text += "; T3/T21 " + ratio.text(*concordance.t3OverT21);
    if (concordance.t38OverT21)
        text += (concordance.t3OverT21 ? ", " : "; ") + std::string("T38/T21 ")
            + ratio.text(*concordance.t38OverT21);
    if (concordance.possibleHeliumLoss)
        text += std::string("; ") + kPossibleHeliumLoss;
    return text;
}

} // namespace talveron
