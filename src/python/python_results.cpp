#include "batch/csv_fields.h"
#include "data/results/internal_sigma_columns.h"
#include "python/python_gas.h"
#include "python/python_module.h"
#include "python/python_uncertainty.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace py = pybind11;

namespace talveron::python {

namespace {

// The key of each column, as the assembly names it where it makes the column.
const std::vector<std::string> &columnKeys(const Result &result)
{
    return result.results.table.keys;
}

py::array_t<double> columnArray(const ResultTableData &table, std::size_t column)
{
    const std::vector<double> &values = table.data.column(column);
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

std::size_t columnIndex(const Result &result, const py::object &key)
{
    const ResultTableData &table = result.results.table;
    if (py::isinstance<py::int_>(key)) {
        const auto index = key.cast<py::ssize_t>();
        const auto count = static_cast<py::ssize_t>(table.data.columnCount());
        if (index < -count || index >= count)
            throw py::index_error("column index out of range");
        return static_cast<std::size_t>(index < 0 ? index + count : index);
    }
    const std::string name = key.cast<std::string>();
    if (const std::optional<std::size_t> column = table.column(name))
        return *column;
    throw py::key_error(name);
}

py::dict summaryOf(const Result &result)
{
    batch::SummaryWriter::OptionalFields optional;
    optional.concordance = result.concordance;
    optional.activities = result.sample.given(Slot::Activity);
    optional.pairs = result.sample.given(Slot::PairConcentration);
    optional.masses = result.masses;
    optional.sigmaKinds = result.inputs.sigmaKinds && modelUncertaintySet(result.inputs);
    optional.monteCarlo = result.monteCarlo.has_value();
    optional.relations = result.relationFields;
    optional.rawGas = result.sample.rawGas.has_value();
    const batch::SummaryWriter writer(
        result.maxPercent, result.summarySigma, result.jointFit, optional);
    const batch::CsvFields names = batch::splitCsvLine(writer.header());
    std::string line = writer.line(result.sample, result.inputs, result.results, result.gridUnits,
        result.warnings, result.monteCarlo ? &*result.monteCarlo : nullptr, result.empirical);
    line.pop_back(); // the line feed
    const batch::CsvFields values = batch::splitCsvLine(line);
    py::dict summary;
    for (std::size_t i = 0; i < names.fields.size() && i < values.fields.size(); ++i)
        summary[py::str(names.fields[i])] = py::str(values.fields[i]);
    return summary;
}

// What the result is of: the sample, its quantity, units, rows and columns.
void bindDescription(py::class_<Result> &result)
{
    result
        .def_property_readonly(
            "name", [](const Result &r) { return r.sample.name; }, "The sample's name.")
        .def_property_readonly(
            "quantity", [](const Result &r) { return r.sample.quantity(); },
            "The measured quantity: an isotope (21Ne) or a ratio (22Ne/21Ne).")
        .def_property_readonly(
            "units",
            [](const Result &r) {
                return r.sample.ratiometric() ? std::string("unitless") : r.inputs.scaledUnits();
            },
            "Units of the calculated and difference columns, with the table's power of ten "
            "(10^9*ccSTP/g/Ma), or 'unitless' for a ratio.")
        .def_property_readonly(
            "rate_units", [](const Result &r) { return r.inputs.scaledUnits(); },
            "Units of the rate_<isotope> columns, with the table's power of ten.")
        .def_property_readonly(
            "measured",
            [](const Result &r) -> py::object {
                for (const PlotLine &line : r.results.plot.lines)
                    if (line.kind == PlotLine::Kind::Measured && !line.y.empty())
                        return py::float_(line.y.front() * r.inputs.tableScale());
                return py::none();
            },
            "The measured value in `units` (as the difference column uses it).")
        .def_property_readonly(
            "rows", [](const Result &r) { return r.results.table.data.rowCount(); },
            "The number of rows.")
        .def_property_readonly("keys", &columnKeys, "The column keys in table order.")
        .def_property_readonly(
            "headers", [](const Result &r) { return r.results.table.headers; },
            "The column headers as the window's table shows them, with their units.")
        .def_property_readonly(
            "formats", [](const Result &r) { return r.results.table.formatSpecs(); },
            "Each column's number format as the window shows it ('.1f', '.5g', '' for the "
            "shortest text).");
}

// The columns by key, as numpy arrays, cell texts and a pandas.DataFrame.
void bindColumns(py::class_<Result> &result)
{
    result
        .def_property_readonly(
            "columns",
            [](const Result &r) {
                py::dict columns;
                const std::vector<std::string> &keys = columnKeys(r);
                for (std::size_t i = 0; i < keys.size(); ++i)
                    columns[py::str(keys[i])] = columnArray(r.results.table, i);
                return columns;
            },
            "A dict of column key -> numpy array (float64), in table order.")
        .def(
            "__getitem__",
            [](const Result &r, const py::object &key) {
                return columnArray(r.results.table, columnIndex(r, key));
            },
            py::arg("key"), "The column of that key (or index) as a numpy array.")
        .def(
            "__contains__",
            [](const Result &r, const std::string &key) {
                const std::vector<std::string> &keys = columnKeys(r);
                return std::find(keys.begin(), keys.end(), key) != keys.end();
            },
            py::arg("key"))
        .def(
            "text",
            [](const Result &r, std::size_t row, const py::object &key) {
                const ResultTableData &table = r.results.table;
                if (row >= table.data.rowCount())
                    throw py::index_error("row out of range");
                return table.text(row, columnIndex(r, key));
            },
            py::arg("row"), py::arg("key"),
            "The cell's text as the window's table and talveron-batch --all-rows show it.")
        .def(
            "to_dataframe",
            [](const Result &r, bool headers) {
                const py::module_ pandas = py::module_::import("pandas");
                py::dict columns;
                const std::vector<std::string> &keys = columnKeys(r);
                const ResultTableData &table = r.results.table;
                for (std::size_t i = 0; i < keys.size(); ++i)
                    columns[py::str(headers ? table.headers[i] : keys[i])] = columnArray(table, i);
                return pandas.attr("DataFrame")(columns);
            },
            py::arg("headers") = false,
            "The table as a pandas.DataFrame (needs pandas), its columns named by key, or by "
            "the window's headers with headers=True.");
}

// Which rows fit, their solution groups, and the summary.
void bindFit(py::class_<Result> &result)
{
    result
        .def_property_readonly(
            "fits_both",
            [](const Result &r) -> py::object {
                const std::vector<char> &fits = r.results.table.fitsBoth;
                if (fits.empty())
                    return py::none();
                py::array_t<bool> array(static_cast<py::ssize_t>(fits.size()));
                auto cells = array.mutable_unchecked<1>();
                for (std::size_t i = 0; i < fits.size(); ++i)
                    cells(static_cast<py::ssize_t>(i)) = fits[i] != 0;
                return std::move(array);
            },
            "With a second measurement: per row, whether it fits both measurements (numpy bool "
            "array); None otherwise.")
        .def_property_readonly(
            "solution",
            [](const Result &r) -> py::object {
                const batch::SummaryWriter writer(r.maxPercent, r.summarySigma, r.jointFit);
                if (!writer.fit(r.results.table))
                    return py::none();
                const std::vector<std::size_t> numbers = solutionNumbers(
                    r.results.table.data.rowCount(), r.results.table.ruleGroups());
                py::array_t<std::int64_t> array(static_cast<py::ssize_t>(numbers.size()));
                auto cells = array.mutable_unchecked<1>();
                for (std::size_t i = 0; i < numbers.size(); ++i)
                    cells(static_cast<py::ssize_t>(i)) = static_cast<std::int64_t>(numbers[i]);
                return std::move(array);
            },
            "With a σ, a model uncertainty or a second measurement: per row, the number of the "
            "solution group it fits in (1, 2, ... as in --groups), 0 where it does not fit, by "
            "the rule of the summary's fit_rule (numpy int64 array); None otherwise, as the "
            "Solution column of talveron-batch --all-rows.")
        .def_property_readonly("groups", &groupsOf,
            "The solution groups as talveron-batch --groups gives them: the rows that fit by the "
            "summary's rule (both measurements in a joint fit, |Δ|/σ ≤ max_sigma with a σ, "
            "|% difference| ≤ max_percent otherwise), connected on the radius × depth grid; a "
            "list of SolutionGroup, empty when no row fits.")
        .def_property_readonly(
            "joint_fit_summary",
            [](const Result &r) -> py::object {
                if (r.results.table.fitsBoth.empty() && r.results.table.jointFitSummary.empty())
                    return py::none();
                return py::str(r.results.table.jointFitSummary);
            },
            "With a second measurement: the line that sums up the rows fitting both (radius, "
            "depth and age ranges), as the window shows it; None otherwise.")
        .def_property_readonly("monte_carlo", &monteCarloOf,
            "With calculate(..., monte_carlo=N): a dict with draws, completed, seed, generator, "
            "for each age of the table by its key (age, t21, terrestrial_age, pair_age, ...) a "
            "dict of used, mean, std, median, p16, p84, p2_5, p97_5 (Ma) and their _se (Monte "
            "Carlo standard errors), groups (per solution group its label, fraction of the draws "
            "whose best row it holds and fraction_se) and no_group; None otherwise.")
        .def_property_readonly(
            "separation", [](const Result &r) { return separationOf(r.sample); },
            "With measured noble gases: their separation as a dict (f22, ne22_21_c, ne21_c, "
            "ne22_c, ne20_t, f38, ar38_c, ar36_c, he3_c as given, each with <name>_sigma; "
            "refusal, flags, picks, and fed: the inputs that took a separated value); None "
            "otherwise.")
        .def_readonly("warnings", &Result::warnings,
            "What the window warns of for this composition (elements without rates, shares "
            "that do not add up, ...), as a list of texts.")
        .def_property_readonly("empirical", &empiricalOf,
            "With relations and shielding_ratio: what the empirical relations give, as a dict "
            "(class, x as given and as used, sigma_x, sodium_share, shift, nuclides: per "
            "nuclide its rate and rate_sigma in units, age and age_sigma in Ma, "
            "outside_calibrated_range and message; t3_over_t21, t3_over_t21_sigma, t38_over_t21, "
            "possible_3he_loss, bern_line (3He/21Ne)c at x, measured_3he_21ne, grid_p21 (the "
            "grid's 21Ne rate at the best row and over the rows that fit, in the 21Ne "
            "relation's units), notes); None otherwise.")
        .def("summary", &summaryOf,
            "The batch tool's summary line for this sample as a dict of texts: the best row "
            "(smallest |% difference|), the rows within max_percent and the radii and depths "
            "they span; with uncertainty or age inputs the rows within max_sigma and the age "
            "range (Ma); with a second measurement the rows that fit both; with an activity the "
            "radionuclide fields (A/P, saturation, terrestrial and short-exposure ages, Ma) and "
            "with a pair the pair fields (production ratio, pair age and its range, Ma), as "
            "talveron-batch writes them for a sample with those inputs.");
}

} // namespace

void bindResult(py::module_ &module)
{
    py::class_<Result> result(module, "Result",
        "The results table of one calculation, one row per grid row of the database (radius, "
        "depth interval).\n\n"
        "Columns are found by key: radius, depth_start, depth_stop (the grid's units, "
        "usually cm); calculated (the rate in `units`, or the ratio); difference "
        "(measured - calculated, same units); percent (|% difference|); sigma_distance "
        "(|Δ|/σ); age and age_sigma (exposure age T = C / P and its σ, Ma); second_calculated "
        "and second_sigma_distance (the second measurement); with an activity "
        "saturated_rate (P, dpm/kg), activity_ratio (A/P), saturation (-1 below, 0 saturated, "
        "1 above saturation), terrestrial_age, short_exposure_age and their _sigma (Ma); with "
        "a pair pair_production_ratio (P_S/P_R in atoms), pair_age and pair_age_sigma (Ma); with "
        "the "
        "concordance t3, t21, t38, their _sigma (Ma), t3_over_t21, t38_over_t21; "
        "rate_<isotope> (each isotope's rate in `rate_units`) and companion_rate_<isotope> (a "
        "companion isotope's, in its database's first units: dpm/kg for radionuclides). Only "
        "the columns the inputs call for are present.");
    bindDescription(result);
    bindColumns(result);
    bindFit(result);
    result.def("__repr__", [](const Result &r) {
        return "<talveron.Result " + r.sample.name + " " + r.sample.quantity() + ": "
            + std::to_string(r.results.table.data.rowCount()) + " rows, "
            + std::to_string(r.results.table.data.columnCount()) + " columns>";
    });
}

} // namespace talveron::python
