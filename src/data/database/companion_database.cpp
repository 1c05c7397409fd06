#include "data/database/companion_database.h"

#include "core/exact_bits.h"
#include "core/json_writer.h"
#include "core/number_text.h"
#include "data/calculation/calculation.h"
#include "data/database/database_file.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <tuple>

namespace talveron {

namespace {

constexpr const char *kPrefix = "Companion database: ";
// Rows named in a line when grids differ; the rest are counted.
constexpr std::size_t kNamedRows = 3;

using RowKey = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;

bool keyable(const GridColumns &grid, std::size_t row)
{
    return !std::isnan((*grid.radius)[row]) && !std::isnan((*grid.depthstart)[row])
        && !std::isnan((*grid.depthstop)[row]);
}

RowKey rowKey(const GridColumns &grid, std::size_t row)
{
    return { exactBits((*grid.radius)[row]), exactBits((*grid.depthstart)[row]),
        exactBits((*grid.depthstop)[row]) };
}

// A grid number as the file wrote it: 25 stays 25 in an integer column.
std::string gridText(const NumericColumn &column, std::size_t row)
{
    const double value = column[row];
    if (column.isInteger() && std::fabs(value) < 9.2e18)
        return numberText(static_cast<std::int64_t>(value));
    return numberText(value);
}

std::string rowText(const GridColumns &grid, std::size_t row)
{
    return "row " + std::to_string(row + 1) + " (radius " + gridText(*grid.radius, row) + ", depth "
        + gridText(*grid.depthstart, row) + " to " + gridText(*grid.depthstop, row) + ")";
}

// The rows of `rows` named, at most kNamedRows of them, and how many more there are.
std::string namedRows(const GridColumns &grid, const std::vector<std::size_t> &rows)
{
    std::string text;
    for (std::size_t i = 0; i < rows.size() && i < kNamedRows; ++i)
        text += (i == 0 ? "" : ", ") + rowText(grid, rows[i]);
    if (rows.size() > kNamedRows)
        text += " and " + std::to_string(rows.size() - kNamedRows) + " more";
    return text;
}

bool sameRows(const GridColumns &a, const GridColumns &b)
{
    if (a.rows() != b.rows())
        return false;
    for (std::size_t row = 0; row < a.rows(); ++row)
        if (!keyable(a, row) || rowKey(a, row) != rowKey(b, row))
            return false;
    return true;
}

// Why `isotope`'s grid does not pair with `first`, or "" when it does; `order` receives, per
// first row, the companion row that pairs with it.
std::string pairRows(
    const IsotopeEntry &isotope, const GridColumns &first, std::vector<std::size_t> &order)
{
    const std::optional<GridColumns> own = gridColumns(isotope);
    if (!own)
        return "the grid of " + isotope.name + " is missing or its columns differ in length";
    for (const auto &[what, mine, theirs] :
        { std::tuple { "radius", own->radiusUnits, first.radiusUnits },
            std::tuple { "depth start", own->depthstartUnits, first.depthstartUnits },
            std::tuple { "depth stop", own->depthstopUnits, first.depthstopUnits } })
        if (mine != theirs)
            return std::string("the ") + what + " units of " + isotope.name + " are '" + mine
                + "', the first database's '" + theirs + "'";

    // The same rows in the same order pair one to one, even where a grid repeats a row.
    if (sameRows(*own, first)) {
        order.resize(first.rows());
        for (std::size_t row = 0; row < order.size(); ++row)
            order[row] = row;
        return std::string();
    }

    std::map<RowKey, std::size_t> companionRows;
    std::vector<std::size_t> repeated;
    for (std::size_t row = 0; row < own->rows(); ++row)
        if (!keyable(*own, row) || !companionRows.emplace(rowKey(*own, row), row).second)
            repeated.push_back(row);
    if (!repeated.empty())
        return isotope.name + " has rows that cannot be paired (repeated or not numbers): "
            + namedRows(*own, repeated);

    order.assign(first.rows(), 0);
    std::vector<std::size_t> unmatched;
    std::vector<char> used(own->rows(), 0);
    for (std::size_t row = 0; row < first.rows(); ++row) {
        const auto found
            = keyable(first, row) ? companionRows.find(rowKey(first, row)) : companionRows.end();
        if (found == companionRows.end()) {
            unmatched.push_back(row);
            continue;
        }
        order[row] = found->second;
        used[found->second] = 1;
    }
    std::vector<std::size_t> extra;
    for (std::size_t row = 0; row < own->rows(); ++row)
        if (!used[row])
            extra.push_back(row);
    if (unmatched.empty() && extra.empty())
        return std::string();
    std::string text = "the grid of " + isotope.name + " differs from the first database's";
    if (!unmatched.empty())
        text += "; first database " + namedRows(first, unmatched) + " not in the companion";
    if (!extra.empty())
        text += "; companion " + namedRows(*own, extra) + " not in the first database";
    return text;
}

// `values` in the order of `order`.
NumericColumn reordered(const NumericColumn &values, const std::vector<std::size_t> &order)
{
    std::vector<double> result(order.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        result[row] = values[order[row]];
    return NumericColumn(std::move(result), values.isInteger());
}

// The first of an isotope's rates that a calculation cannot use, as a line's words, or "" when
// every one can: a companion's rates feed ages and states that a silent gap or overflow would
// turn into other ages (an element left out lowers P), not into an empty cell.
std::string rateProblem(const IsotopeEntry &isotope, const std::string &units)
{
    if (!isotope.hasRatesTable)
        return "it has no \"elementalProductionRate\" object";
    const std::size_t rows = isotope.radius ? isotope.radius->size() : 0;
    bool anyNonZero = false;
    for (const ElementRateEntry &entry : isotope.elements) {
        const std::string what = "the " + entry.element + " rates";
        if (!entry.rates)
            return what + " are not an array of numbers";
        if (entry.rates->size() != rows)
            return what + " have " + std::to_string(entry.rates->size()) + " values for "
                + std::to_string(rows) + " grid rows";
        if (!entry.units)
            return what + " have no units";
        const std::optional<double> factor = convert_units(*entry.units, units);
        if (!factor)
            return what + " are in '" + *entry.units + "', which cannot be turned into " + units;
        for (std::size_t row = 0; row < rows; ++row) {
            const double value = (*entry.rates)[row];
            // A rate times any abundance (at most 100 %) and the units' factor must stay a
            // number: 1e308 is finite but overflows once weighed.
            if (!std::isfinite(value) || value < 0.0
                || !std::isfinite(
                    value * *factor * 100.0 * static_cast<double>(isotope.elements.size())))
                return what + " hold " + numberText(value) + " at row " + std::to_string(row + 1)
                    + ", not a finite rate of at least 0";
            anyNonZero = anyNonZero || value != 0.0;
        }
    }
    if (!anyNonZero)
        return "every rate is 0";
    return std::string();
}

} // namespace

CompanionLoadResult loadCompanionDatabase(
    const Settings &settings, const std::string &programDirectory, const DiagnosticSink &report)
{
    CompanionLoadResult result;
    bool reported = false;
    const DiagnosticSink prefixed = [&report, &reported](const std::string &line) {
        reported = true;
        report(kPrefix + line);
    };
    const JsonValue &stored = settings[keys::kCompanionDatabasePath];
    if (!stored.isNull() && !stored.isText()) {
        prefixed(std::string("\"") + keys::kCompanionDatabasePath + "\" is "
            + (stored.isNumber() ? numberText(stored) : writeJson(stored, 0))
            + ", not a path text; no companion is used");
        return result;
    }
    const std::string storedPath = settings.text(keys::kCompanionDatabasePath);
    if (storedPath.empty())
        return result;
    // Read exactly as the first database is, from the companion's path; every line it reports is
    // marked as the companion's.
    Settings companion = settings;
    companion.set(keys::kDatabasePath, JsonValue(storedPath));
    DatabaseLoadResult loaded = loadDatabase(companion, programDirectory, prefixed);
    switch (loaded.stage) {
    case DatabaseLoadResult::Stage::Loaded:
        result.stage = CompanionLoadResult::Stage::Loaded;
        result.database = std::move(loaded.database);
        break;
    case DatabaseLoadResult::Stage::NoSection:
        prefixed("the file has no section \"" + get_database_profile(settings.text(keys::kProfile))
            + "\"");
        result.stage = CompanionLoadResult::Stage::NoSection;
        break;
    case DatabaseLoadResult::Stage::NoType:
        prefixed("its path names neither noble gases nor radionuclides (the name must contain "
                 "\"noblegases\" or \"radionuclides\")");
        result.stage = CompanionLoadResult::Stage::NoType;
        break;
    case DatabaseLoadResult::Stage::ReadFailed:
        // The first database's load says nothing of a file holding null; a companion says why.
        if (!reported)
            prefixed("the file holds null, not a database");
        result.stage = CompanionLoadResult::Stage::ReadFailed;
        break;
    }
    return result;
}

std::vector<UnusableIsotope> unusableIsotopes(const Database &companion)
{
    const std::string &units = companionRateUnits(companion);
    std::vector<UnusableIsotope> unusable;
    for (const IsotopeEntry &isotope : companion.isotopes()) {
        const std::string problem = rateProblem(isotope, units);
        if (!problem.empty())
            unusable.push_back({ isotope.name,
                std::string(kPrefix) + "the rates of " + isotope.name + " cannot be used ("
                    + problem + "); " + isotope.name + " is not used" });
    }
    return unusable;
}

std::string companionIsotopeName(const std::string &name, const Database &first)
{
    return first.isotope(name) ? name + kCompanionSuffix : name;
}

PairedCompanion pairCompanion(
    const Database &companion, const GridColumns &firstGrid, const Database &first)
{
    PairedCompanion paired;
    const std::vector<UnusableIsotope> unusable = unusableIsotopes(companion);
    std::vector<IsotopeEntry> isotopes;
    isotopes.reserve(companion.isotopes().size());
    for (const IsotopeEntry &isotope : companion.isotopes()) {
        std::vector<std::size_t> order;
        const std::string why = pairRows(isotope, firstGrid, order);
        if (!why.empty()) {
            paired.error = std::string(kPrefix) + why + "; the companion is not used";
            paired.unusable.clear();
            return paired;
        }
        // Rates that cannot be used leave their isotope out, once its grid is known to pair.
        const auto found = std::find_if(unusable.begin(), unusable.end(),
            [&isotope](const UnusableIsotope &entry) { return entry.name == isotope.name; });
        if (found != unusable.end()) {
            paired.unusable.push_back(found->line);
            continue;
        }
        IsotopeEntry aligned = isotope;
        aligned.name = companionIsotopeName(isotope.name, first);
        aligned.radius = *firstGrid.radius;
        aligned.depthstart = *firstGrid.depthstart;
        aligned.depthstop = *firstGrid.depthstop;
        for (ElementRateEntry &element : aligned.elements)
            if (element.rates && element.rates->size() == order.size())
                element.rates = reordered(*element.rates, order);
            else
                element.rates.reset(); // rates that fit no row cannot be used
        isotopes.push_back(std::move(aligned));
    }
    paired.aligned = Database(companion.type(), std::move(isotopes));
    return paired;
}

const std::string &companionRateUnits(const Database &companion)
{
    return unitsForDatabaseType(companion.type()).front();
}

} // namespace talveron
