#pragma once

#include "core/json_value.h"
#include "core/numeric_matrix.h"
#include "data/calculation.h"
#include "data/database.h"
#include "data/plot_line.h"
#include "settings/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

struct ResultTableData
{
    NumericMatrix data; // n rows x (6 + k) columns, more while uncertainties or ages are shown
    std::vector<std::string> headers;
    std::vector<std::string> formatters;
    // Column of "|Δ|/σ" while an uncertainty is given: the sigma filter and the row tints use it.
    std::optional<std::size_t> sigmaDistanceColumn;
    // Column of the exposure age "T({isotope}) (Ma)" while one is shown.
    std::optional<std::size_t> ageColumn;
    // While a second measurement is given: its "|Δ|/σ {quantity}" column, whether each grid row
    // fits both measurements (empty while that cannot be judged) and the line that sums it up.
    std::optional<std::size_t> secondSigmaDistanceColumn;
    std::vector<char> fitsBoth;
    std::string jointFitSummary;
};

// The measured value's ±1σ range, drawn as a shaded band behind the "Measured" line.
struct MeasuredBand
{
    double xStart = 0.0;
    double xStop = 0.0;
    double low = 0.0;
    double high = 0.0;
};

struct ResultPlotData
{
    std::vector<PlotLine> lines; // one per radius in order of first occurrence, then "Measured"
    std::string title;
    std::string xlabel;
    std::string ylabel;
    std::optional<MeasuredBand> measuredBand; // present only while a measured σ is given
    // The steps of the rows that fit both measurements, one line per radius line that has any,
    // labelled as that line; drawn over it, thicker. Empty without a joint fit.
    std::vector<PlotLine> fitLines;
};

struct AssembledResults
{
    ResultTableData table;
    ResultPlotData plot;
};

// What to assemble: a batch run writes only the table's cells (and the measured value), so it
// leaves out the plot's lines of every radius.
enum class AssemblyParts { TableAndPlot, TableAndMeasuredLine };

// Turns the calculated rates into table columns and plot lines; absent when the data are
// incomplete or malformed, in which case the view keeps what it showed.
std::optional<AssembledResults> assembleResults(const Settings &settings,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, AssemblyParts parts = AssemblyParts::TableAndPlot);

} // namespace talveron
