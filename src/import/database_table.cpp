#include "import/database_table.h"

#include "data/database/database_file.h"

namespace talveron::import {

namespace {

// An array of numbers, or absent with the reason in `problem`.
std::optional<std::vector<JsonValue>> numbers(JsonValue &entry, const std::string &member,
    const std::string &path, std::vector<std::string> &problems)
{
    JsonValue *value = entry.isObject() ? entry.asObject().find(member) : nullptr;
    if (!value || !value->isArray()) {
        problems.push_back(path + "." + member + ": an array of numbers is needed");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < value->asArray().size(); ++i) {
        if (!value->asArray()[i].isNumber()) {
            problems.push_back(path + "." + member + "[" + std::to_string(i) + "]: not a number");
            return std::nullopt;
        }
    }
    // Taken, not copied: a dense database holds millions of them.
    return std::move(value->asArray());
}

std::optional<std::string> text(const JsonValue &entry, const std::string &member,
    const std::string &path, std::vector<std::string> &problems)
{
    const JsonValue *value = entry.member(member);
    if (!value || !value->isText()) {
        problems.push_back(path + "." + member + ": a text is needed");
        return std::nullopt;
    }
    return value->asText();
}

// One isotope's grid and rates; absent (with its problems added) when they do not make a table.
std::optional<TableIsotope> isotopeOf(
    const std::string &name, JsonValue &entry, const std::string &path, DatabaseTableResult &result)
{
    const std::size_t before = result.problems.size();
    TableIsotope isotope;
    isotope.name = name;
    const auto radius = numbers(entry, "radius", path, result.problems);
    const auto start = numbers(entry, "depthstart", path, result.problems);
    const auto stop = numbers(entry, "depthstop", path, result.problems);
    const auto radiusUnits = text(entry, "radius_units", path, result.problems);
    const auto startUnits = text(entry, "depthstart_units", path, result.problems);
    const auto stopUnits = text(entry, "depthstop_units", path, result.problems);
    if (startUnits && stopUnits && *startUnits != *stopUnits)
        result.problems.push_back(path + ": depthstart_units '" + *startUnits
            + "' and depthstop_units '" + *stopUnits
            + "' differ; the CSV has one depth units column");
    if (radius && start && stop
        && (radius->size() != start->size() || radius->size() != stop->size()))
        result.problems.push_back(path + ": radius, depthstart and depthstop differ in length ("
            + std::to_string(radius->size()) + ", " + std::to_string(start->size()) + ", "
            + std::to_string(stop->size()) + ")");
    if (entry.member("halfLife"))
        result.notes.push_back(path + ".halfLife is left out: the CSV has no column for it");
    JsonValue *rates = entry.asObject().find("elementalProductionRate");
    if (!rates || !rates->isObject()) {
        result.problems.push_back(path + ".elementalProductionRate: an object is needed");
        return std::nullopt;
    }
    if (result.problems.size() != before)
        return std::nullopt;
    isotope.radiusUnits = *radiusUnits;
    isotope.depthUnits = *startUnits;
    isotope.grid.reserve(radius->size());
    for (std::size_t i = 0; i < radius->size(); ++i)
        isotope.grid.push_back({ (*radius)[i], (*start)[i], (*stop)[i] });
    for (auto &[element, rate] : rates->asObject()) {
        const std::string elementPath = path + ".elementalProductionRate." + element;
        const auto values = numbers(rate, "productionRate", elementPath, result.problems);
        const auto units = text(rate, "units", elementPath, result.problems);
        if (!values || !units)
            continue;
        if (values->size() != isotope.grid.size()) {
            result.problems.push_back(elementPath
                + ".productionRate: " + std::to_string(values->size()) + " rates for "
                + std::to_string(isotope.grid.size()) + " grid rows");
            continue;
        }
        isotope.elements.push_back({ element, *units, std::move(*values) });
    }
    return isotope;
}

} // namespace

DatabaseTableResult tableFromDatabase(JsonValue database)
{
    DatabaseTableResult result;
    const std::string sectionName = get_database_profile("");
    JsonValue *section = database.isObject() ? database.asObject().find(sectionName) : nullptr;
    if (!section || !section->isObject()) {
        result.problems.push_back(sectionName + ": no \"" + sectionName + "\" object");
        return result;
    }
    for (const auto &[name, member] : database.asObject())
        if (name != sectionName && name != "metadata")
            result.notes.push_back("the top-level member '" + name + "' is left out");

    ModelTable table;
    if (const std::optional<DatabaseMetadata> metadata = DatabaseMetadata::fromFile(database))
        table.metadata = *metadata;
    for (auto &[name, entry] : section->asObject()) {
        const std::string path = sectionName + "." + name;
        if (!entry.isObject()) {
            result.problems.push_back(path + ": an object is needed");
            continue;
        }
        if (std::optional<TableIsotope> isotope = isotopeOf(name, entry, path, result))
            table.isotopes.push_back(std::move(*isotope));
    }
    if (result.problems.empty())
        result.table = std::move(table);
    return result;
}

} // namespace talveron::import
