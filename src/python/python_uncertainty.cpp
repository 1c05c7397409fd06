#include "python/python_uncertainty.h"

#include "batch/suite_writer.h"
#include "data/uncertainty/age_distribution.h"
#include "data/uncertainty/suite_statistics.h"
#include "python/python_module.h"

#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>

namespace py = pybind11;

namespace talveron::python {

namespace {

py::object optionalFloat(const std::optional<double> &value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::array_t<double> array(const std::vector<double> &values)
{
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The statistics as the dict both functions give; `names` turns input indices into names.
py::dict statisticsDict(const SuiteStatistics &stats, double model)
{
    py::dict found;
    found["count"] = stats.count;
    found["mean"] = stats.mean.value;
    found["sigma"] = stats.mean.internal;
    found["sigma_ext"] = stats.mean.external;
    found["model_uncertainty"] = model * 100.0;
    found["mswd"] = optionalFloat(stats.mswd);
    found["p_value"] = optionalFloat(stats.pValue);
    found["overdispersion"] = stats.overdispersion.sigma;
    found["overdispersion_mean"] = stats.overdispersion.mean;
    found["overdispersion_mean_sigma"] = stats.overdispersion.meanSigma;
    found["outliers"] = stats.outliers;
    found["used"] = stats.used;
    found["z_scores"] = stats.zScores;
    found["skipped"] = stats.skipped;
    return found;
}

std::vector<double> numbers(const py::object &values, const char *name)
{
    try {
        return values.cast<std::vector<double>>();
    } catch (const py::cast_error &) {
        throw py::type_error(std::string(name) + ": a sequence of numbers");
    }
}

py::dict suiteStatisticsOf(const py::object &agesGiven, const py::object &sigmasGiven,
    double outlierSigmas, double modelUncertainty)
{
    const std::vector<double> ages = numbers(agesGiven, "ages");
    const std::vector<double> sigmas = numbers(sigmasGiven, "sigmas");
    if (ages.size() != sigmas.size())
        throw py::value_error("ages and sigmas differ in length");
    SuiteOptions options;
    options.outlierSigmas = outlierSigmas;
    options.model = modelUncertainty / 100.0;
    const std::optional<SuiteStatistics> stats = suiteStatistics(ages, sigmas, options);
    if (!stats)
        throw py::value_error("no age with a finite value and a positive finite sigma");
    return statisticsDict(*stats, options.model);
}

const batch::SuiteQuantity &quantityNamed(const std::string &name)
{
    const batch::SuiteQuantity *quantity = batch::suiteQuantity(name);
    if (!quantity)
        throw py::value_error(
            "quantity: one of " + batch::suiteQuantityNames() + ", not '" + name + "'");
    return *quantity;
}

batch::SuiteEntry entryOf(const Result *result, const batch::SuiteQuantity &quantity)
{
    if (!result)
        throw py::type_error("results: a list of talveron.Result");
    // With a model uncertainty only the internal column holds the measured values' σ.
    const ResultTableData &table = result->results.table;
    const bool model = (quantity.ratioModel ? result->inputs.modelUncertaintyRatioPercent
                                            : result->inputs.modelUncertaintyPercent)
                           .has_value();
    if (model && table.column(quantity.value) && !table.column(quantity.internal))
        throw py::value_error(result->sample.name
            + ": a model uncertainty without the internal sigma; calculate with "
              "sigma_kinds=True");
    return batch::suiteEntry(result->sample.name, table, quantity, result->inputs);
}

py::tuple suiteEntryOf(const Result *result, const std::string &quantityName)
{
    const batch::SuiteEntry entry = entryOf(result, quantityNamed(quantityName));
    return py::make_tuple(entry.age, entry.sigma,
        entry.modelPercent ? py::object(py::float_(*entry.modelPercent)) : py::object(py::none()));
}

py::dict suiteOf(const std::vector<const Result *> &results, const std::string &quantityName,
    double outlierSigmas)
{
    const batch::SuiteQuantity *quantity = &quantityNamed(quantityName);
    std::vector<batch::SuiteEntry> entries;
    for (const Result *result : results)
        entries.push_back(entryOf(result, *quantity));
    const batch::SuiteWriter writer(*quantity, outlierSigmas);
    const std::optional<SuiteStatistics> stats = writer.statistics(entries);
    if (!stats)
        throw py::value_error("no result with the age '" + quantityName
            + "' and a positive finite sigma at its best row");
    py::dict found
        = statisticsDict(*stats, batch::SuiteWriter::sharedModelPercent(entries) / 100.0);
    std::vector<std::string> names;
    std::vector<double> ages;
    std::vector<double> sigmas;
    for (const batch::SuiteEntry &entry : entries) {
        names.push_back(entry.sample);
        ages.push_back(entry.age);
        sigmas.push_back(entry.sigma);
    }
    std::vector<std::string> outliers;
    for (std::size_t index : stats->outliers)
        outliers.push_back(names[index]);
    std::vector<std::string> skipped;
    for (std::size_t index : stats->skipped)
        skipped.push_back(names[index]);
    found["quantity"] = quantityName;
    found["samples"] = names;
    found["ages"] = array(ages);
    found["sigmas"] = array(sigmas);
    found["outlier_indices"] = found["outliers"];
    found["outliers"] = outliers;
    found["skipped_samples"] = skipped;
    return found;
}

py::dict ageDistributionOf(const py::object &agesGiven, const py::object &sigmasGiven)
{
    const std::vector<double> ages = numbers(agesGiven, "ages");
    const std::vector<double> sigmas
        = sigmasGiven.is_none() ? std::vector<double>() : numbers(sigmasGiven, "sigmas");
    const AgeDistribution distribution = ageDistribution(ages, sigmas);
    py::dict found;
    found["x"] = array(distribution.density.x);
    found["density"] = array(distribution.density.density);
    found["bandwidth"] = distribution.density.bandwidth;
    std::vector<double> edges = distribution.histogram.edges;
    found["edges"] = array(edges);
    std::vector<double> counts(
        distribution.histogram.counts.begin(), distribution.histogram.counts.end());
    found["counts"] = array(counts);
    found["histogram_density"] = array(distribution.histogram.density);
    std::vector<double> rug;
    std::vector<double> rugSigmas;
    for (const RugMark &mark : distribution.rug) {
        rug.push_back(mark.value);
        rugSigmas.push_back(mark.sigma);
    }
    found["rug"] = array(rug);
    found["rug_sigmas"] = array(rugSigmas);
    return found;
}

// The matplotlib helper, in Python: it only draws what age_distribution() gives.
const char *kPlotSuite = R"py(
def plot_suite(ages, sigmas=None, ax=None, *, label="Exposure age (Ma)", color="C0"):
    """Draws a suite's age distribution with matplotlib: the adaptive kernel density estimate,
    the histogram on its scale and a rug of the ages (with their 1 sigma as bars when given).

    ages: a sequence of ages (Ma), or the dict talveron.suite() returns (its ages and sigmas).
    ax: the matplotlib Axes to draw on (default: a new figure of one journal column,
    8.4 x 6 cm). Returns the Axes."""
    import matplotlib.pyplot as plt
    if isinstance(ages, dict):
        sigmas = ages.get("sigmas") if sigmas is None else sigmas
        ages = ages["ages"]
    d = age_distribution(ages, sigmas)
    if ax is None:
        _, ax = plt.subplots(figsize=(8.4 / 2.54, 6.0 / 2.54), layout="constrained")
    edges = d["edges"]
    if len(edges) > 1:
        ax.bar(edges[:-1], d["histogram_density"], width=edges[1:] - edges[:-1], align="edge",
               color=color, alpha=0.25, edgecolor="white", linewidth=0.5, label="histogram")
    ax.plot(d["x"], d["density"], color=color, linewidth=1.2, label="KDE (adaptive)")
    top = max(d["density"].max() if len(d["density"]) else 0.0,
              d["histogram_density"].max() if len(d["histogram_density"]) else 0.0)
    ax.set_ylim(-0.08 * top if top > 0 else -0.08, top * 1.05 if top > 0 else 1.0)
    rug_y = -0.04 * top if top > 0 else -0.04
    ax.plot(d["rug"], [rug_y] * len(d["rug"]), "|", color="black", markersize=6)
    ax.set_xlabel(label)
    ax.set_ylabel("Density (1/Ma)")
    ax.legend(frameon=False, fontsize="small")
    return ax
)py";

} // namespace

py::object monteCarloOf(const Result &result)
{
    if (!result.monteCarlo)
        return py::none();
    const SampleMonteCarlo &run = *result.monteCarlo;
    py::dict found;
    found["draws"] = run.draws;
    found["completed"] = run.completed;
    found["seed"] = result.monteCarloSeed;
    found["generator"] = monteCarloGenerator();
    for (std::size_t q = 0; q < run.keys.size(); ++q) {
        const DrawSummary &summary = run.summaries[q];
        py::dict age;
        age["used"] = summary.used;
        age["mean"] = summary.mean;
        age["std"] = summary.standardDeviation;
        for (const auto &[name, percentile] :
            { std::pair { "median", &summary.median }, std::pair { "p16", &summary.lower68 },
                std::pair { "p84", &summary.upper68 }, std::pair { "p2_5", &summary.lower95 },
                std::pair { "p97_5", &summary.upper95 } }) {
            age[name] = percentile->value;
            age[py::str(std::string(name) + "_se")] = percentile->standardError;
        }
        found[py::str(run.keys[q])] = age;
    }
    py::list groups;
    for (std::size_t g = 0; g < run.groups.labels.size() && g < run.groupLabels.size(); ++g) {
        py::dict group;
        group["label"] = run.groupLabels[g];
        group["fraction"] = run.groups.labels[g].fraction;
        group["fraction_se"] = run.groups.labels[g].standardError;
        groups.append(group);
    }
    found["groups"] = groups;
    found["no_group"] = run.groups.none.fraction;
    return std::move(found);
}

void bindUncertainty(py::module_ &module)
{
    module.def("suite_statistics", &suiteStatisticsOf, py::arg("ages"), py::arg("sigmas"),
        py::kw_only(), py::arg("outlier_sigmas") = 2.0, py::arg("model_uncertainty") = 0.0,
        "The statistics of a suite of ages (Ma) with their internal 1σ, as talveron-batch "
        "--suite gives them: a dict with mean and sigma (the inverse-variance weighted mean and "
        "its σ), sigma_ext (with model_uncertainty, % of the mean, added once: all ages share "
        "one calibration), mswd and p_value (P(χ²_{n−1} ≥ (n−1)·MSWD); None for one age), "
        "overdispersion (σ_od by maximum likelihood, with overdispersion_mean and "
        "overdispersion_mean_sigma), outliers (indices of the ages further than outlier_sigmas "
        "σ from the mean), z_scores and used (per age used), skipped (indices of ages or σ "
        "that are not finite, σ ≤ 0), count.");
    module.def("suite", &suiteOf, py::arg("results"), py::kw_only(), py::arg("quantity") = "age",
        py::arg("outlier_sigmas") = 2.0,
        "The suite statistics of a list of Result: each result's age `quantity` (age, t3, t21, "
        "t38, terrestrial_age, short_exposure_age or pair_age) at its best row with its "
        "internal σ, as talveron-batch --suite. Results with a model uncertainty need "
        "calculate(..., sigma_kinds=True). The dict of suite_statistics() with outliers and "
        "skipped_samples as sample names (outlier_indices, skipped as positions), and "
        "quantity, samples, ages and sigmas (numpy arrays) for plot_suite().");
    module.def("suite_entry", &suiteEntryOf, py::arg("result"), py::arg("quantity") = "age",
        "What suite() takes of one Result: (age, internal sigma, model uncertainty %) of "
        "`quantity` at its best row, nan without them; plain numbers for gathering results "
        "from other processes (examples/dask_suite.py).");
    module.def("age_distribution", &ageDistributionOf, py::arg("ages"),
        py::arg("sigmas") = py::none(),
        "The data of an age-distribution figure: x and density (the adaptive kernel density "
        "estimate of the ages, Botev's bandwidth with Abramson's adaptive kernels; 1/Ma), "
        "bandwidth, edges, counts and histogram_density (Sturges' bins on the density's scale), "
        "rug and rug_sigmas (the ages and their σ), as numpy arrays.");
    py::exec(kPlotSuite, module.attr("__dict__"));
}

} // namespace talveron::python
