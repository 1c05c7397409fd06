#include "data/exposure/composition_sigma.h"

#include "data/calculation/calculation.h"
#include "data/uncertainty/composition_uncertainty.h"

#include <cmath>

namespace talveron {

std::optional<std::vector<double>> compositionRelativeSigma(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const std::string &isotope, std::size_t rows)
{
    if (!inputs.compositionSigmaPercent || !profile_data)
        return std::nullopt;
    const std::optional<WeightedTerms> weighted
        = weighted_terms(profile_data, database, inputs.profile, isotope, inputs.tableUnits);
    const JsonValue *profile = profile_data->find(inputs.profile);
    if (!weighted || weighted->rows != rows || !profile || !profile->isObject())
        return std::nullopt;
    // Each term's abundance and units factor apart, as the derivatives take them.
    std::vector<CompositionTerm> terms;
    for (const WeightedTerms::Term &term : weighted->terms) {
        const JsonValue *abundance = profile->asObject().find(*term.element);
        const double c = abundance && abundance->isFloating() ? abundance->asFloating() : 0.0;
        const bool rated = term.rates && term.rates->size() == rows;
        terms.push_back(
            { c, rated ? term.rates->data() : nullptr, rated && c != 0.0 ? term.weight / c : 1.0 });
    }
    const CompositionRateSigma found = compositionRateSigma(
        terms, rows, CompositionCovariance::relative(*inputs.compositionSigmaPercent / 100.0));
    std::vector<double> relative(rows);
    for (std::size_t row = 0; row < rows; ++row)
        relative[row] = found.sigma[row] / std::fabs(found.rate[row]);
    return relative;
}

void addCompositionSigma(ExposureColumns &columns, const std::vector<double> &relativeSigma)
{
    if (!columns.age || columns.age->values.size() != relativeSigma.size())
        return;
    if (!columns.ageSigma)
        columns.ageSigma = ExtraColumn { ColumnLabel::inUnits("σT", "Ma"), NumberFormat::general(2),
            std::vector<double>(relativeSigma.size(), 0.0) };
    std::vector<double> &sigmas = columns.ageSigma->values;
    for (std::size_t row = 0; row < sigmas.size(); ++row) {
        const double fromComposition = std::fabs(columns.age->values[row]) * relativeSigma[row];
        sigmas[row] = std::hypot(sigmas[row], fromComposition);
    }
}

} // namespace talveron
