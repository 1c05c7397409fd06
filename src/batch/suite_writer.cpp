#include "batch/suite_writer.h"

#include "batch/csv_fields.h"
#include "core/number_format.h"
#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talveron::batch {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string number(double value)
{
    return std::isnan(value) ? std::string() : NumberFormat::general(6).text(value);
}

std::string optionalNumber(const std::optional<double> &value)
{
    return value ? number(*value) : std::string();
}

std::string joined(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

} // namespace

const std::vector<SuiteQuantity> &suiteQuantities()
{
    static const std::vector<SuiteQuantity> quantities = {
        { "age", ColumnRole::Age, ColumnRole::AgeSigma, ColumnRole::AgeSigmaInternal, false,
            "Exposure age" },
        { "t3", ColumnRole::Concordance3He, ColumnRole::Concordance3HeSigma,
            ColumnRole::Concordance3HeSigmaInternal, false, "Exposure age T3" },
        { "t21", ColumnRole::Concordance21Ne, ColumnRole::Concordance21NeSigma,
            ColumnRole::Concordance21NeSigmaInternal, false, "Exposure age T21" },
        { "t38", ColumnRole::Concordance38Ar, ColumnRole::Concordance38ArSigma,
            ColumnRole::Concordance38ArSigmaInternal, false, "Exposure age T38" },
        { "terrestrial_age", ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma,
            ColumnRole::TerrestrialAgeSigmaInternal, false, "Terrestrial age" },
        { "short_exposure_age", ColumnRole::ShortExposureAge, ColumnRole::ShortExposureAgeSigma,
            ColumnRole::ShortExposureAgeSigmaInternal, false, "Short-exposure age" },
        { "pair_age", ColumnRole::PairAge, ColumnRole::PairAgeSigma,
            ColumnRole::PairAgeSigmaInternal, true, "Pair exposure age" },
    };
    return quantities;
}

const SuiteQuantity *suiteQuantity(const std::string &name)
{
    for (const SuiteQuantity &quantity : suiteQuantities())
        if (name == quantity.name)
            return &quantity;
    return nullptr;
}

std::string suiteQuantityNames()
{
    std::string names;
    for (const SuiteQuantity &quantity : suiteQuantities())
        names += (names.empty() ? "" : ", ") + std::string(quantity.name);
    return names;
}

SuiteEntry suiteEntry(const std::string &sample, const ResultTableData &table,
    const SuiteQuantity &quantity, const CalculationInputs &inputs)
{
    SuiteEntry entry { sample, kNaN, kNaN,
        quantity.ratioModel ? inputs.modelUncertaintyRatioPercent
                            : inputs.modelUncertaintyPercent };
    const std::optional<std::size_t> best = table.fit.bestRow;
    const std::optional<std::size_t> value = table.column(quantity.value);
    if (!best || !value)
        return entry;
    entry.age = table.value(*best, *value);
    const std::optional<std::size_t> internal = table.column(quantity.internal);
    const std::optional<std::size_t> sigma = internal ? internal : table.column(quantity.sigma);
    if (sigma)
        entry.sigma = table.value(*best, *sigma);
    return entry;
}

SuiteWriter::SuiteWriter(const SuiteQuantity &quantity, double outlierSigmas)
    : m_quantity(quantity), m_outlierSigmas(outlierSigmas)
{ }

std::string SuiteWriter::header() const
{
    return csvLine({ "suite", "units", "samples", "used", "mean", "sigma", "sigma_ext",
        "model_uncertainty_percent", "mswd", "p_value", "overdispersion", "overdispersion_mean",
        "overdispersion_mean_sigma", "outlier_sigmas", "outliers", "skipped" });
}

double SuiteWriter::sharedModelPercent(const std::vector<SuiteEntry> &entries)
{
    double largest = 0.0;
    for (const SuiteEntry &entry : entries)
        if (entry.modelPercent && std::isfinite(*entry.modelPercent))
            largest = std::max(largest, std::fabs(*entry.modelPercent));
    return largest;
}

std::optional<SuiteStatistics> SuiteWriter::statistics(const std::vector<SuiteEntry> &entries) const
{
    std::vector<double> ages;
    std::vector<double> sigmas;
    for (const SuiteEntry &entry : entries) {
        ages.push_back(entry.age);
        sigmas.push_back(entry.sigma);
    }
    SuiteOptions options;
    options.outlierSigmas = m_outlierSigmas;
    options.model = sharedModelPercent(entries) / 100.0;
    return suiteStatistics(ages, sigmas, options);
}

std::string SuiteWriter::line(const std::vector<SuiteEntry> &entries) const
{
    const std::optional<SuiteStatistics> stats = statistics(entries);
    std::vector<std::string> fields { m_quantity.name, "Ma", std::to_string(entries.size()),
        std::to_string(stats ? stats->count : 0) };
    std::vector<std::string> outliers;
    std::vector<std::string> skipped;
    if (stats) {
        fields.push_back(number(stats->mean.value));
        fields.push_back(number(stats->mean.internal));
        fields.push_back(number(stats->mean.external));
        fields.push_back(numberText(sharedModelPercent(entries)));
        fields.push_back(optionalNumber(stats->mswd));
        fields.push_back(optionalNumber(stats->pValue));
        fields.push_back(number(stats->overdispersion.sigma));
        fields.push_back(number(stats->overdispersion.mean));
        fields.push_back(number(stats->overdispersion.meanSigma));
        for (std::size_t index : stats->outliers)
            outliers.push_back(entries[index].sample);
        for (std::size_t index : stats->skipped)
            skipped.push_back(entries[index].sample);
    } else {
        fields.insert(fields.end(), 9, std::string());
        for (const SuiteEntry &entry : entries)
            skipped.push_back(entry.sample);
    }
    fields.push_back(numberText(m_outlierSigmas));
    fields.push_back(joined(outliers));
    fields.push_back(joined(skipped));
    return csvLine(fields);
}

} // namespace talveron::batch
