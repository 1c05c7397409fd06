#pragma once

#include "core/json_value.h"
#include "core/numeric_matrix.h"
#include "data/calculation.h"
#include "data/plot_line.h"
#include "settings/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

struct ResultTableData
{
    NumericMatrix data; // n rows x (6 + k) columns
    std::vector<std::string> headers;
    std::vector<std::string> formatters;
};

struct ResultPlotData
{
    std::vector<PlotLine> lines; // one per radius in order of first occurrence, then "Measured"
    std::string title;
    std::string xlabel;
    std::string ylabel;
};

struct AssembledResults
{
    ResultTableData table;
    ResultPlotData plot;
};

// Turns the calculated rates into table columns and plot lines; absent when the data are
// incomplete or malformed, in which case the view keeps what it showed.
std::optional<AssembledResults> assembleResults(const Settings &settings,
    const std::optional<JsonObject> &profile_data, const std::optional<JsonValue> &database,
    const CalculationResults &results);

} // namespace talveron
