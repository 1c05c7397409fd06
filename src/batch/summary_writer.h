#pragma once

#include "batch/relation_summary_fields.h"
#include "batch/sample.h"
#include "data/calculation/calculation_inputs.h"
#include "data/fit/fit_rule.h"
#include "data/results/result_assembly.h"
#include "pipeline/sample_monte_carlo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// One line per sample: the best-fitting row (smallest |% difference|), how many rows lie within
// the maximum percent difference, and the radii and depths those rows span. With `maxSigma` given
// (a run with uncertainty or age inputs) four more fields follow: the rows within that many σ and
// the range of exposure ages over the rows that fit. With `jointFit` (a run where some sample has a
// second measurement) five more follow: the rows that fit both measurements and the radii and
// depths they span. The last field always holds the sample's composition warnings, joined by "; ".
// The summary's field groups that a run's samples ask for, each off unless some sample has its
// inputs.
struct SummaryOptionalFields
{
    bool concordance = false;
    bool activities = false;
    bool pairs = false;
    bool masses = false;
    bool rawGas = false; // some sample has measured noble gases to separate
    // Asked for (--sigma-kinds) in a run where some sample has a model uncertainty: each age
    // field of the line gets its internal and external σ, last before the warnings.
    bool sigmaKinds = false;
    // A run with --monte-carlo: the draws' percentiles of each age and the solution groups'
    // shares, last before the warnings.
    bool monteCarlo = false;
    // In a run with a relation set where some sample gives x: the relations' fields, last
    // before the warnings.
    std::shared_ptr<const RelationSummaryFields> relations;
};

// In a run with σ inputs or a joint fit, every range comes from the rows that fit by the sample's
// rule (both measurements; |Δ|/σ ≤ K while the sample has a σ; the percent limit otherwise), the
// best row is the one among them (among all rows while none fits) with the smallest combined
// |Δ|/σ, and six fields follow before the
// warnings: the profile, the rule, the rows that fit, the number of solution groups and the age
// at the best row with its σ, rounded together. Numbers are written as the window's table shows
// them. With `concordance` (a run whose samples file has age-concordance columns) eight fields
// follow before the warnings: T3, T21 and T38 at the best row, each with its σ rounded together,
// and T3/T21 and T38/T21; a best row whose T3 lies below T21 by more than 2σ adds "possible 3He
// loss" to the warnings.
// With `activities` (a run where some sample has a radionuclide's activity) nine fields
// follow those: the radionuclide, A/P and the saturation state at the best row, the terrestrial
// age there with its σ and its range over the rows that fit, and the short-exposure age at the
// best row with its σ; with `pairs` (some sample has a pair's stable concentration) six more: the
// pair, the production ratio at the best row, the pair age there with its σ and its range.
// With `masses` (a run where some sample has a meteoroid density) the pre-atmospheric masses
// of the smallest and largest radius that fit follow last before the warnings, in kg to three
// significant digits, blank for a sample without a density.
class SummaryWriter
{
public:
    using OptionalFields = SummaryOptionalFields;
    explicit SummaryWriter(double maxPercent, std::optional<double> maxSigma = std::nullopt,
        bool jointFit = false, OptionalFields optional = {});

    std::string header() const;
    struct GridUnits
    {
        std::string radius;
        std::string depth;
    };
    // `inputs` are the sample's (SampleEvaluator::inputsFor), `results` its assembly and
    // `gridUnits` those of its reference isotope's grid.
    std::string line(const Sample &sample, const CalculationInputs &inputs,
        const AssembledResults &results, const GridUnits &gridUnits,
        const std::vector<std::string> &warnings = {}, const SampleMonteCarlo *monteCarlo = nullptr,
        const std::optional<relations::EmpiricalResults> &empirical = std::nullopt) const;

    // With --groups: one line per solution group of each sample (the rows that fit by its rule,
    // connected on the radius × depth grid), or one line without a group when none fits; with
    // `masses` each line ends with the group's mass range.
    std::string groupHeader() const;
    std::string groupLines(const Sample &sample, const CalculationInputs &inputs,
        const AssembledResults &results, const GridUnits &gridUnits) const;

    // In a run judged by σ: the rows that fit by the sample's rule (both measurements, |Δ|/σ ≤ K
    // while the sample has a σ, the maximum percent difference otherwise) and their groups, as
    // the line and the group lines report them. Absent in a run without σ inputs.
    // The assembly's verdict (`ResultTableData::fit`), or null in a run without σ inputs.
    const FitJudgement *fit(const ResultTableData &table) const;
    // Whether the run judges the samples that have a σ by it (and joint fits by both).
    bool judgesBySigma() const;

private:
    // The fields that follow the plain summary while `m_maxSigma` is given; `fits` marks the rows
    // that fit by the sample's rule.
    void appendExposureFields(const Sample &sample, const ResultTableData &table,
        const std::vector<char> &fits, std::vector<std::string> &fields) const;
    // The profile, the rule, the rows that fit, the solution groups and the age at the best row.
    void appendFitFields(const Sample &sample, const ResultTableData &table,
        std::optional<std::size_t> best, std::vector<std::string> &fields) const;

    // The fields that follow while the activities or pairs fields are written; blank for a sample
    // without those inputs. `fits` marks the rows that fit by the sample's rule.
    void appendRadionuclideFields(const Sample &sample, const ResultTableData &table,
        const std::vector<char> &fits, std::optional<std::size_t> best,
        std::vector<std::string> &fields) const;

    // The fields that follow while `m_jointFit` is set; blank for a sample without a second
    // measurement.
    void appendJointFitFields(const ResultTableData &table, std::vector<std::string> &fields) const;

    // The concordance fields at the best row; blank without its columns or a best row.
    static void appendConcordanceFields(const ResultTableData &table,
        std::optional<std::size_t> best, std::vector<std::string> &fields);
    // The internal and external σ of each age the line holds, at the best row.
    void appendSigmaKinds(const ResultTableData &table, std::optional<std::size_t> best,
        std::vector<std::string> &fields) const;
    // The ages those fields follow: the value's role, the external and the internal σ's, and
    // the field name before "_sigma_int" / "_sigma_ext".
    struct SigmaKindAge
    {
        ColumnRole value;
        ColumnRole external;
        ColumnRole internal;
        const char *name;
    };
    std::vector<SigmaKindAge> sigmaKindAges() const;
    // The ages whose draws the Monte Carlo fields give, by their keys ("age", "t21", ...).
    std::vector<std::string> monteCarloKeys() const;
    void appendMonteCarlo(
        const SampleMonteCarlo *monteCarlo, std::vector<std::string> &fields) const;
    // The masses of the ends of `radius` while the sample has a density, else two blanks.
    static void appendMasses(const CalculationInputs &inputs, const GridUnits &gridUnits,
        const ValueRange &radius, std::vector<std::string> &fields);

    double m_maxPercent;
    std::optional<double> m_maxSigma;
    bool m_jointFit;
    OptionalFields m_optional;
};

} // namespace talveron::batch
