#include "batch/csv_fields.h"
#include "batch/run_setup.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/fit/fit_rule.h"
#include "data/fit/solution_groups.h"
#include "python/python_module.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>

namespace py = pybind11;

namespace talveron::python {

namespace {

// One solution group of a Result, with its line of talveron-batch --groups.
struct Group
{
    std::size_t number = 0; // from 1, as --groups numbers them
    std::string rule; // "both", "sigma" or "percent"
    std::vector<std::size_t> rows;
    ValueRange radius;
    ValueRange depth;
    std::string radiusUnits;
    std::string depthUnits;
    std::optional<ValueRange> mass; // kg, with a density
    std::size_t bestRow = 0;
    double bestDistance = NAN;
    std::string ageIsotope; // empty without an age column
    std::optional<double> bestAge;
    std::optional<double> bestAgeSigma;
    ValueRange age;
    std::optional<Concordance> concordance;
    std::vector<std::string> names; // the --groups header's fields
    std::vector<std::string> texts; // and this group's
};

py::object optionalFloat(std::optional<double> value)
{
    return value && !std::isnan(*value) ? py::object(py::float_(*value)) : py::object(py::none());
}

py::object rangeTuple(const ValueRange &range)
{
    return range.empty() ? py::object(py::none())
                         : py::object(py::make_tuple(range.low, range.high));
}

// The records of CSV text, a quoted field keeping its line breaks.
std::vector<std::string> csvRecords(const std::string &text)
{
    std::vector<std::string> records;
    std::string record;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == '\n' && !quoted) {
            records.push_back(record);
            record.clear();
            continue;
        }
        record += c;
    }
    if (!record.empty())
        records.push_back(record);
    return records;
}

py::dict concordanceDict(const Concordance &concordance)
{
    py::dict values;
    for (const ConcordanceAge &age : concordance.ages) {
        // "T3" -> "t3", the keys of its columns
        std::string key = age.label;
        key[0] = 't';
        values[py::str(key)] = age.age;
        values[py::str(key + "_sigma")] = optionalFloat(age.sigma);
    }
    if (concordance.t3OverT21)
        values["t3_over_t21"] = *concordance.t3OverT21;
    if (concordance.t38OverT21)
        values["t38_over_t21"] = *concordance.t38OverT21;
    values["possible_3he_loss"] = concordance.possibleHeliumLoss;
    return values;
}

} // namespace

py::list groupsOf(const Result &result)
{
    batch::SummaryWriter::OptionalFields optional;
    optional.masses = result.masses;
    const double maxSigma = result.summarySigma.value_or(batch::kDefaultMaxSigma);
    const batch::SummaryWriter writer(result.maxPercent, maxSigma, result.jointFit, optional);
    const ResultTableData &table = result.results.table;
    // The rule and the groups of --groups, and its lines for their texts.
    const FitJudgement &fit = table.fit;
    const std::vector<SolutionGroup> &solutions = table.ruleGroups();
    const std::vector<std::string> names = batch::splitCsvLine(writer.groupHeader()).fields;
    const std::vector<std::string> lines = csvRecords(
        writer.groupLines(result.sample, result.inputs, result.results, result.gridUnits));
    const std::optional<MeteoroidMass> mass
        = MeteoroidMass::from(result.inputs.meteoroidDensity, result.gridUnits.radius);
    const bool ages = table.column(ColumnRole::Age).has_value();

    py::list groups;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        const SolutionGroup &solution = solutions[i];
        Group group;
        group.number = i + 1;
        group.rule = fit.rule;
        group.rows = solution.rows;
        group.radius = solution.radius;
        group.depth = solution.depth;
        group.radiusUnits = result.gridUnits.radius;
        group.depthUnits = result.gridUnits.depth;
        if (mass && !solution.radius.empty())
            group.mass = mass->kilograms(solution.radius);
        group.bestRow = solution.bestRow;
        group.bestDistance = misfit(table, solution.bestRow);
        if (ages)
            group.ageIsotope = result.sample.inputs.ageIsotope;
        group.bestAge = solution.bestAge;
        group.bestAgeSigma = solution.bestAgeSigma;
        group.age = solution.age;
        group.concordance = solution.concordance;
        group.names = names;
        if (i < lines.size())
            group.texts = batch::splitCsvLine(lines[i]).fields;
        groups.append(py::cast(std::move(group)));
    }
    return groups;
}

namespace {

// Where the group is: its rows, radii, depths and masses.
void bindPlace(py::class_<Group> &group)
{
    group.def_readonly("number", &Group::number, "Its number, 1 for the first, as in --groups.")
        .def_readonly("fit_rule", &Group::rule,
            "How the rows were judged: 'both' (a joint fit), 'sigma' (|Δ|/σ ≤ max_sigma) or "
            "'percent' (|% difference| ≤ max_percent).")
        .def_property_readonly(
            "rows",
            [](const Group &g) {
                py::array_t<std::int64_t> array(static_cast<py::ssize_t>(g.rows.size()));
                auto cells = array.mutable_unchecked<1>();
                for (std::size_t i = 0; i < g.rows.size(); ++i)
                    cells(static_cast<py::ssize_t>(i)) = static_cast<std::int64_t>(g.rows[i]);
                return array;
            },
            "Its grid rows, ascending (numpy int64 array; the row numbers of the Result's "
            "columns).")
        .def_property_readonly(
            "radius", [](const Group &g) { return rangeTuple(g.radius); },
            "(smallest, largest) radius, in radius_units.")
        .def_property_readonly(
            "depth", [](const Group &g) { return rangeTuple(g.depth); },
            "(shallowest depth start, deepest depth stop), in depth_units.")
        .def_readonly("radius_units", &Group::radiusUnits, "The grid's radius units (cm).")
        .def_readonly("depth_units", &Group::depthUnits, "The grid's depth units (cm).")
        .def_property_readonly(
            "mass_kg",
            [](const Group &g) { return g.mass ? rangeTuple(*g.mass) : py::object(py::none()); },
            "With a density: the pre-atmospheric masses m = 4/3·π·R³·ρ of its smallest and "
            "largest radius, kg; None otherwise.");
}

// Its best row, and the ages there and over its rows.
void bindBestRow(py::class_<Group> &group)
{
    group
        .def_readonly("best_row", &Group::bestRow,
            "The row that fits best: the smallest combined |Δ|/σ (√(Σ(|Δ|/σ)²) over the "
            "measurements with a σ), or the smallest |% difference| when none has one.")
        .def_property_readonly(
            "best_distance", [](const Group &g) { return optionalFloat(g.bestDistance); },
            "The best row's combined |Δ|/σ (or its |% difference|, by the same rule); None "
            "where it cannot be told.")
        .def_property_readonly(
            "age_isotope",
            [](const Group &g) {
                return g.ageIsotope.empty() ? py::object(py::none())
                                            : py::object(py::str(g.ageIsotope));
            },
            "With an exposure age: the isotope it is of; None otherwise.")
        .def_property_readonly(
            "age_best", [](const Group &g) { return optionalFloat(g.bestAge); },
            "The exposure age T at the best row, Ma (full precision; summary() rounds it with "
            "its σ); None without an age.")
        .def_property_readonly(
            "age_best_sigma", [](const Group &g) { return optionalFloat(g.bestAgeSigma); },
            "σT at the best row, Ma; None without it.")
        .def_property_readonly(
            "age", [](const Group &g) { return rangeTuple(g.age); },
            "(youngest, oldest) exposure age over its rows, Ma; None without an age.")
        .def_property_readonly(
            "concordance",
            [](const Group &g) {
                return g.concordance ? py::object(concordanceDict(*g.concordance))
                                     : py::object(py::none());
            },
            "With the age concordance: at the best row, a dict of t3, t3_sigma, t21, t21_sigma, "
            "t38, t38_sigma (Ma; those given), t3_over_t21, t38_over_t21 and possible_3he_loss "
            "(T3 below T21 by more than 2σ); None otherwise.");
}

} // namespace

void bindSolutionGroup(py::module_ &module)
{
    py::class_<Group> group(module, "SolutionGroup",
        "One solution of a Result: rows that fit (by the rule of fit_rule), connected on the "
        "radius × depth grid (neighbouring depth intervals of one radius, overlapping intervals "
        "of neighbouring radii). The same groups, in the same order, as the lines of "
        "talveron-batch --groups; summary() gives such a line.");
    bindPlace(group);
    bindBestRow(group);
    group
        .def(
            "summary",
            [](const Group &g) {
                py::dict line;
                for (std::size_t i = 0; i < g.names.size() && i < g.texts.size(); ++i)
                    line[py::str(g.names[i])] = py::str(g.texts[i]);
                return line;
            },
            "Its line of talveron-batch --groups as a dict of texts (sample, profile, fit_rule, "
            "group, rows, radius_min … depth_max, units, the best row, best_distance, "
            "age_isotope, age_best and age_best_sigma rounded together, age_min, age_max, and "
            "with a density mass_min_kg, mass_max_kg).")
        .def("__repr__", [](const Group &g) {
            const NumberFormat format = NumberFormat::fixed(1);
            return "<talveron.SolutionGroup " + std::to_string(g.number) + ": r "
                + g.radius.text(format) + " " + g.radiusUnits + ", d " + g.depth.text(format) + " "
                + g.depthUnits + ", " + std::to_string(g.rows.size()) + " rows>";
        });
}

} // namespace talveron::python
