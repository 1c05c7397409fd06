#pragma once

#include "core/json_value.h"
#include "core/number_format.h"
#include "core/numeric_matrix.h"
#include "data/calculation.h"
#include "data/calculation_inputs.h"
#include "data/database.h"
#include "data/plot_line.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// What a column of the results table holds; views, filters and the batch find columns by it.
enum class ColumnRole {
    Radius,
    DepthStart,
    DepthStop,
    Calculated, // the reference rate or ratio
    Difference, // Δ(meas-calc)
    Percent, // |% difference|
    SigmaDistance, // |Δ|/σ of the measurement
    Age, // T({isotope}) (Ma)
    AgeSigma, // σT (Ma)
    SecondCalculated, // the second measurement's calculated ratio
    SecondSigmaDistance, // |Δ|/σ of the second measurement
    IsotopeRate, // one isotope's rate
};

struct ResultTableData
{
    NumericMatrix data; // n rows x (6 + k) columns, more while uncertainties or ages are shown
    std::vector<std::string> headers;
    std::vector<NumberFormat> formats;
    std::vector<ColumnRole> roles;
    // While a second measurement is given: whether each grid row fits both measurements (empty
    // while that cannot be judged) and the line that sums it up.
    std::vector<char> fitsBoth;
    std::string jointFitSummary;

    // The first column of that role; absent while the table has none.
    std::optional<std::size_t> column(ColumnRole role) const;
    // The cell's number and the number it shows.
    double value(std::size_t row, std::size_t column) const { return data.at(row, column); }
    double shown(std::size_t row, std::size_t column) const
    {
        return formats[column].shown(data.at(row, column));
    }
    std::string text(std::size_t row, std::size_t column) const
    {
        return formats[column].text(data.at(row, column));
    }
    // Whether the shown number lies within `maximum`; NaN fits nothing.
    bool shownWithin(std::size_t row, std::size_t column, double maximum) const
    {
        return formats[column].shownAtMost(data.at(row, column), maximum);
    }
    // The format texts (".1f", ...), one per column, as a table view takes them.
    std::vector<std::string> formatSpecs() const;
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
std::optional<AssembledResults> assembleResults(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, AssemblyParts parts = AssemblyParts::TableAndPlot);

} // namespace talveron
