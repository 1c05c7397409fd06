#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/results/result_table.h"
#include "data/uncertainty/suite_statistics.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// An age a suite of samples can be summed up by, named as the summary names its field without
// "_best" ("age", "terrestrial_age", "t21", ...): its column, its σ column and its internal σ.
struct SuiteQuantity
{
    const char *name;
    ColumnRole value;
    ColumnRole sigma; // external while a model uncertainty is set, the only σ otherwise
    ColumnRole internal;
    bool ratioModel; // the model term is the ratios' (a pair age), not the rates'
    const char *label; // in words, for a figure's axis: "Exposure age"
};
const std::vector<SuiteQuantity> &suiteQuantities();
const SuiteQuantity *suiteQuantity(const std::string &name);
// "age, t3, t21, ...", for the help text and a refused name.
std::string suiteQuantityNames();

// One sample's age at its best row with the internal σ that the suite weighs it by.
struct SuiteEntry
{
    std::string sample;
    double age; // Ma; nan without one
    double sigma; // Ma, internal; nan without one
    std::optional<double> modelPercent; // the sample's model uncertainty of this age
};
// The internal σ is the internal column's while the table has one, else the σ column's, which
// then holds no model term (a sample without a model uncertainty).
SuiteEntry suiteEntry(const std::string &sample, const ResultTableData &table,
    const SuiteQuantity &quantity, const CalculationInputs &inputs);

// The suite's statistics as CSV: a header line and one line (weighted mean with its internal
// and external σ, MSWD and its p-value, the overdispersion by maximum likelihood, the outliers
// beyond `outlierSigmas` σ and the samples left out), without "#".
class SuiteWriter
{
public:
    SuiteWriter(const SuiteQuantity &quantity, double outlierSigmas);

    std::string header() const;
    std::string line(const std::vector<SuiteEntry> &entries) const;

    // The model uncertainty the mean's external σ takes: the samples' own when they agree, the
    // largest given when they differ (all share one calibration); 0 without any.
    static double sharedModelPercent(const std::vector<SuiteEntry> &entries);
    std::optional<SuiteStatistics> statistics(const std::vector<SuiteEntry> &entries) const;

private:
    const SuiteQuantity &m_quantity;
    double m_outlierSigmas;
};

} // namespace talveron::batch
