#include "pipeline/sample_monte_carlo.h"

#include "core/number_format.h"
#include "core/number_text.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The absolute 1σ of a typed measurement; 0 without one.
double absoluteSigma(const TypedMeasurement &measurement)
{
    if (!measurement.sigma || !measurement.value || !std::isfinite(*measurement.sigma))
        return 0.0;
    return measurement.sigmaIsPercent ? std::fabs(*measurement.value * *measurement.sigma / 100.0)
                                      : std::fabs(*measurement.sigma);
}

// Draws the value of `measurement` (z is always taken, so the order of the numbers is fixed)
// and divides it by `scale`.
void drawMeasurement(TypedMeasurement &measurement, double z, double scale)
{
    if (!measurement.value)
        return;
    *measurement.value = (*measurement.value + absoluteSigma(measurement) * z) / scale;
}

double modelFraction(const std::optional<double> &percent)
{
    return percent && std::isfinite(*percent) ? *percent / 100.0 : 0.0;
}

std::string rangeText(const ValueRange &range)
{
    if (range.empty())
        return std::string();
    const NumberFormat format = NumberFormat::general(4);
    return range.low == range.high ? format.text(range.low)
                                   : format.text(range.low) + "\u2013" + format.text(range.high);
}

} // namespace

const std::vector<MonteCarloQuantity> &monteCarloQuantities()
{
    static const std::vector<MonteCarloQuantity> quantities = {
        { "age", ColumnRole::Age },
        { "t3", ColumnRole::Concordance3He },
        { "t21", ColumnRole::Concordance21Ne },
        { "t38", ColumnRole::Concordance38Ar },
        { "terrestrial_age", ColumnRole::TerrestrialAge },
        { "short_exposure_age", ColumnRole::ShortExposureAge },
        { "pair_age", ColumnRole::PairAge },
    };
    return quantities;
}

CalculationInputs drawnInputs(const CalculationInputs &nominal, DrawContext &draw)
{
    CalculationInputs drawn = nominal;
    // The internal σ columns tell nothing about one draw.
    drawn.sigmaKinds = false;
    // Always the same numbers in the same order.
    const double scale = 1.0 + modelFraction(nominal.modelUncertaintyPercent) * draw.normal();
    const double ratioScale
        = 1.0 + modelFraction(nominal.modelUncertaintyRatioPercent) * draw.normal();
    const double zMeasured = draw.normal();
    const double zSecond = draw.normal();
    const double zConcentration = draw.normal();
    const double zActivity = draw.normal();
    const double zPair = draw.normal();
    const double zTerrestrial = draw.normal();
    double zConcordance[3];
    for (double &z : zConcordance)
        z = draw.normal();
    // The radionuclide's half-life and decay branch, each by its own tabled σ.
    drawn.drawnConstants.halfLife = draw.normal();
    drawn.drawnConstants.decayBranch = draw.normal();
    // The empirical relations' shielding indicator x ± σx and the 83Kr and 126Xe concentrations,
    // which only those relations take.
    const double zShielding = draw.normal();
    double zHeavy[2];
    for (double &z : zHeavy)
        z = draw.normal();
    drawn.drawnRateScale = scale;

    drawMeasurement(drawn.measured, zMeasured, nominal.ratiometric ? ratioScale : scale);
    drawMeasurement(drawn.second, zSecond, nominal.secondIsotopeB.empty() ? scale : ratioScale);
    // T = C / (s·P), A / (s·P): the measured amounts over the scaled rates.
    drawMeasurement(drawn.concentration, zConcentration, scale);
    drawMeasurement(drawn.activity, zActivity, scale);
    // The pair age follows C_S over the production ratio P_S/P_R, a ratio of rates.
    drawMeasurement(drawn.pairConcentration, zPair, ratioScale);
    if (drawn.pairTerrestrialAge)
        *drawn.pairTerrestrialAge += drawn.pairTerrestrialAgeSigma.value_or(0.0) * zTerrestrial;
    for (std::size_t i = 0; i < drawn.concordance.size(); ++i) {
        // The concordance σ is absolute, in the value's power of ten.
        TypedMeasurement &concordance = drawn.concordance[i];
        if (concordance.value)
            *concordance.value
                = (*concordance.value + concordance.sigma.value_or(0.0) * zConcordance[i]) / scale;
    }
    if (drawn.relations.shieldingRatio)
        *drawn.relations.shieldingRatio
            += drawn.relations.shieldingRatioSigma.value_or(0.0) * zShielding;
    for (std::size_t i = 0; i < drawn.heavyNobleGases.size(); ++i) {
        TypedMeasurement &heavy = drawn.heavyNobleGases[i];
        if (heavy.value)
            *heavy.value += heavy.sigma.value_or(0.0) * zHeavy[i];
    }
    return drawn;
}

const DrawSummary *SampleMonteCarlo::summary(const std::string &key) const
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &summaries[i];
    return nullptr;
}

std::string SampleMonteCarlo::groupFractionsText() const
{
    std::string text;
    for (std::size_t i = 0; i < groups.labels.size() && i < groupLabels.size(); ++i)
        text += (text.empty() ? "" : "; ") + groupLabels[i] + ": "
            + NumberFormat::fixed(2).text(groups.labels[i].fraction);
    if (!text.empty() && groups.none.count > 0)
        text += "; none: " + NumberFormat::fixed(2).text(groups.none.fraction);
    return text;
}

SampleMonteCarlo runSampleMonteCarlo(const CalculationInputs &nominal,
    const ResultTableData &nominalTable, const MonteCarloRequest &request,
    const DrawEvaluation &evaluate, const std::string &radiusUnits, const std::string &depthUnits,
    const DrawQuantities *further)
{
    SampleMonteCarlo result;
    std::vector<ColumnRole> roles;
    for (const MonteCarloQuantity &quantity : monteCarloQuantities())
        if (nominalTable.column(quantity.role)) {
            result.keys.push_back(quantity.key);
            roles.push_back(quantity.role);
        }
    // Which nominal group holds each row.
    const std::vector<SolutionGroup> groups = nominalTable.ruleGroups();
    std::vector<int> groupOfRow(nominalTable.data.rowCount(), -1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t row : groups[g].rows)
            if (row < groupOfRow.size())
                groupOfRow[row] = static_cast<int>(g);
        result.groupLabels.push_back(groups[g].label.empty() ? "r " + rangeText(groups[g].radius)
                    + " " + radiusUnits + ", d " + rangeText(groups[g].depth) + " " + depthUnits
                                                             : groups[g].label);
    }

    MonteCarloRequest run = request;
    if (further)
        result.keys.insert(result.keys.end(), further->keys.begin(), further->keys.end());
    const std::size_t quantities = roles.size() + (further ? further->keys.size() : 0);
    run.quantities = std::max<std::size_t>(quantities, 1);
    const MonteCarloDraws draws = runMonteCarlo(run, [&](DrawContext &draw, DrawOutput &out) {
        for (std::size_t q = 0; q < out.quantities; ++q)
            out.values[q] = kNaN;
        const CalculationInputs inputs = drawnInputs(nominal, draw);
        const std::optional<AssembledResults> results = evaluate(inputs, draw);
        if (further && results)
            further->values(inputs, *results, draw, out.values + roles.size());
        if (!results || !results->table.fit.bestRow)
            return;
        const ResultTableData &table = results->table;
        const std::size_t best = *table.fit.bestRow;
        for (std::size_t q = 0; q < roles.size(); ++q)
            if (const std::optional<std::size_t> column = table.column(roles[q]))
                out.values[q] = table.value(best, *column);
        if (best < groupOfRow.size())
            out.label = groupOfRow[best];
    });
    result.draws = draws.draws;
    result.completed = draws.completedCount;
    result.cancelled = draws.cancelled;
    result.threads = draws.threads;
    for (std::size_t q = 0; q < quantities; ++q)
        result.summaries.push_back(summariseDraws(draws.quantity(q)));
    result.groups = labelFractions(draws, static_cast<int>(groups.size()));
    return result;
}

} // namespace talveron
