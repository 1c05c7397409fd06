#pragma once

#include "core/number_format.h"
#include "core/numeric_matrix.h"
#include "data/calculation/value_range.h"
#include "data/exposure/meteoroid_mass.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talveron {

// One stable nuclide's exposure age at a row, as the age concordance compares them.
struct ConcordanceAge
{
    std::string label; // "T3", "T21", "T38"
    double age = 0.0; // Ma
    std::optional<double> sigma; // Ma, while the table has it
};

// The concordance ages of one row and what they say: T3/T21 and T38/T21 while both ages are
// given, and whether T3/T21 lies below 1 by more than twice its own σ, the usual sign of 3He lost
// by diffusion. A common error of the production scale cancels in the ratio: its σ is
// T3/T21 · √((σC3/C3)² + (σC21/C21)² + u_r²), u_r the model uncertainty of ratios.
struct Concordance
{
    std::vector<ConcordanceAge> ages; // of the nuclides given, in the order 3He, 21Ne, 38Ar
    std::optional<double> t3OverT21;
    std::optional<double> t38OverT21;
    bool possibleHeliumLoss = false;
};

// Rows that fit, connected on the radius × depth grid: one meteoroid size and depth region that
// agrees with the measurements. Separate groups are separate answers, each quoted on its own.
struct SolutionGroup
{
    std::vector<std::size_t> rows; // grid rows, ascending
    ValueRange radius;
    ValueRange depth; // from the depth starts and stops
    // The row that fits best: the smallest combined |Δ|/σ (√(Σ(|Δ|/σ)²) over the measurements
    // judged by σ), or the smallest |% difference| when none is.
    std::size_t bestRow = 0;
    ValueRange age; // empty without an age column
    std::optional<double> bestAge; // T at the best row
    std::optional<double> bestAgeSigma; // σT at the best row, while the table has it
    std::optional<Concordance> concordance; // at the best row, while the table has its ages
    ValueRange mass; // pre-atmospheric masses of its radii in kg, while a density is given
    // Its ranges as the line under the table and the Select solution menu name them
    // ("r 5–20 cm (1.83–115 kg), d 0–12 cm"); empty where no line is made.
    std::string label;
};

// How the rows of one table fit the measurements, judged once per assembly by the rule of
// `judgeFit`, and read by the window's line, the summary, the group lines, the long form and
// Python alike.
struct FitJudgement
{
    const char *rule = "percent"; // "both", "sigma" or "percent"
    std::vector<char> fits; // per grid row, by the rule
    std::size_t count = 0; // the rows that fit
    // The row that fits best among the rows that fit (among all rows while none does): the
    // smallest combined |Δ|/σ, under the percent rule the smallest |% difference|; NaN never
    // wins, the first row breaks ties. Absent while no row has a number.
    std::optional<std::size_t> bestRow;
    // Judged by σ (a measured σ or a model uncertainty that gives one, or a second measurement):
    // what the window shows as its line, Select solution and the Solution column of an export.
    bool bySigma = false;
};

// What a column of the results table holds; views, filters and the batch find columns by it.
enum class ColumnRole {
    Radius,
    DepthStart,
    DepthStop,
    // The depths as mass per area (depth × density, g/cm²), while asked for with a density.
    DepthStartPerArea,
    DepthStopPerArea,
    Calculated, // the reference rate or ratio
    Difference, // Δ(meas-calc)
    Percent, // |% difference|
    SigmaDistance, // |Δ|/σ of the measurement
    Age, // T({isotope}) (Ma)
    AgeSigma, // σT (Ma)
    SecondCalculated, // the second measurement's calculated ratio
    SecondSigmaDistance, // |Δ|/σ of the second measurement
    SaturatedRate, // P({radionuclide}) (dpm/kg): its saturated production rate
    ActivityRatio, // A/P of the measured activity
    SaturationState, // below saturation, saturated or above saturation (NumberFormat "state")
    TerrestrialAge, // T_terr (Ma), nan unless below saturation
    TerrestrialAgeSigma, // σT_terr (Ma)
    ShortExposureAge, // T_short (Ma) from A = P·(1 − e^(−λT))
    ShortExposureAgeSigma, // σT_short (Ma)
    PairProductionRatio, // P_S/P_R in atoms
    PairAge, // T({stable}/{radionuclide}) (Ma)
    PairAgeSigma, // σT of the pair (Ma)
    IsotopeRate, // one isotope's rate
    CompanionIsotopeRate, // one companion isotope's rate, in the companion's units
    // Age concordance: each stable nuclide's age and σ (Ma), and the ratios of the ages.
    Concordance3He,
    Concordance3HeSigma,
    Concordance21Ne,
    Concordance21NeSigma,
    Concordance38Ar,
    Concordance38ArSigma,
    ConcordanceT3OverT21,
    ConcordanceT38OverT21,
    // While a model uncertainty is set: the internal σ of each age (the measured inputs' σ
    // alone), beside the external σ of its σ column above.
    AgeSigmaInternal,
    Concordance3HeSigmaInternal,
    Concordance21NeSigmaInternal,
    Concordance38ArSigmaInternal,
    TerrestrialAgeSigmaInternal,
    ShortExposureAgeSigmaInternal,
    PairAgeSigmaInternal,
};

// What a column holds in words (its header's tip), worked out when it is read rather than for
// each of the many tables a batch run assembles and never shows: a saying and the words it takes.
struct ColumnTip
{
    using Saying = std::string (*)(const std::string &, const std::string &);
    ColumnTip() = default;
    explicit ColumnTip(Saying saying, std::string a = std::string(), std::string b = std::string())
        : say(saying), first(std::move(a)), second(std::move(b))
    { }

    Saying say = nullptr;
    std::string first; // an isotope or quantity, mostly
    std::string second; // units or a second nuclide, mostly
    std::string text() const { return say ? say(first, second) : std::string(); }
};

// What one column is, said where the assembly makes it, so that every reader (the header's tip,
// Python's keys, --all-rows) takes a column's meaning from here rather than from its header text.
struct ColumnDescription
{
    ColumnRole role = ColumnRole::Radius;
    std::string key; // stable: Python's name of the column ("age", "rate_21Ne")
    std::string header; // as the table shows it
    // The quantity the header names and its units ("T_terr(10Be)", "Ma"), for texts that name
    // the column in their own words; units are empty where the header gives none.
    std::string quantity;
    std::string units;
    std::string tooltip; // what it holds, how it is worked out, its units
    std::string note; // what entered it beyond that (which exposure age); often empty
    // The isotope or quantity it is of ("21Ne", "22Ne/21Ne"); empty for the grid's columns.
    std::string isotope;
    NumberFormat format;
    std::vector<NumberFormat> cellFormats; // empty: every cell in `format`
};

struct ResultTableData
{
    NumericMatrix data; // n rows x (6 + k) columns, more while uncertainties or ages are shown
    std::vector<std::string> headers;
    std::vector<NumberFormat> formats;
    std::vector<ColumnRole> roles;
    // Formats of single cells, by column then grid row, where a column's cells differ (T rounded
    // to the decimal place of its σT); an empty or missing entry: the column's format.
    std::vector<std::vector<NumberFormat>> cellFormats;
    // What entered a column beyond its header (which exposure age a terrestrial age took), by
    // column; an empty or missing entry: nothing to add.
    std::vector<std::string> notes;
    // The rest of each column's description (see ColumnDescription), one per column as `headers`.
    std::vector<std::string> keys;
    std::vector<ColumnTip> tips;
    std::vector<std::string> isotopes;
    std::vector<std::string> quantities;
    std::vector<std::string> units;
    // While a second measurement is given: whether each grid row fits both measurements (empty
    // while that cannot be judged) and the line that sums it up.
    std::vector<char> fitsBoth;
    std::string jointFitSummary;
    // While a fit is judged by σ (a measured σ or model uncertainty, or a second measurement):
    // the fitting rows in their connected groups. Empty otherwise.
    std::vector<SolutionGroup> solutionGroups;
    // Whether such a fit was judged, so that no group means no row fits rather than no verdict.
    bool fitJudged = false;
    // The rows that fit by the table's rule and the best of them (see FitJudgement).
    FitJudgement fit;
    // While 3He and 21Ne concentrations are given: the relative 1σ of T3/T21 (the same at every
    // row), by which the concordance judges 3He loss.
    std::optional<double> t3OverT21RelativeSigma;
    // While a density is given: the mass of a meteoroid of each radius, for the views.
    std::optional<MeteoroidMass> meteoroidMass;

    // The solution groups of the rows that fit by the rule, judged by σ or not. The window shows
    // only groups judged by σ, which the assembly keeps in `solutionGroups`; those of the percent
    // rule are found when asked, so that a run that never asks does not pay for them.
    std::vector<SolutionGroup> ruleGroups() const;
    // The first column of that role; absent while the table has none.
    std::optional<std::size_t> column(ColumnRole role) const;
    // The column of that key; absent while the table has none.
    std::optional<std::size_t> column(const std::string &key) const;
    // The column's header, the quantity it names and that quantity's units (see
    // ColumnDescription); empty for a column made without them.
    const std::string &header(std::size_t column) const;
    const std::string &quantityOf(std::size_t column) const;
    const std::string &unitsOf(std::size_t column) const;
    // What the column holds in words, its header's tip; empty for a column made without one.
    std::string tooltip(std::size_t column) const;
    // Everything said of one column, gathered.
    ColumnDescription description(std::size_t column) const;
    // The cell's number and the number it shows.
    double value(std::size_t row, std::size_t column) const { return data.at(row, column); }
    const NumberFormat &format(std::size_t row, std::size_t column) const
    {
        return column < cellFormats.size() && !cellFormats[column].empty()
            ? cellFormats[column][row]
            : formats[column];
    }
    double shown(std::size_t row, std::size_t column) const
    {
        return format(row, column).shown(data.at(row, column));
    }
    std::string text(std::size_t row, std::size_t column) const
    {
        return format(row, column).text(data.at(row, column));
    }
    // Whether the shown number lies within `maximum`; NaN fits nothing.
    bool shownWithin(std::size_t row, std::size_t column, double maximum) const
    {
        return format(row, column).shownAtMost(data.at(row, column), maximum);
    }
    // The format texts (".1f", ...), one per column, as a table view takes them.
    std::vector<std::string> formatSpecs() const;
};

} // namespace talveron
