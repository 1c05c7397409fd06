#include "import/table_reader.h"

#include "batch/csv_record_reader.h"
#include "core/exact_bits.h"
#include "core/number_text.h"
#include "core/plain_text.h"
#include "data/database/database_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace talveron::import {

namespace {

// The columns a table may have, by role; a wide table's other columns are elements.
enum class Role {
    Isotope,
    Element,
    Radius,
    RadiusUnits,
    DepthStart,
    DepthStop,
    DepthUnits,
    Rate,
    Units,
    Count
};
constexpr std::size_t kRoles = static_cast<std::size_t>(Role::Count);
constexpr std::size_t kAbsent = std::size_t(-1);

const char *roleName(Role role)
{
    static const char *const names[] = { "isotope", "element", "radius", "radius_units",
        "depth_start", "depth_stop", "depth_units", "rate", "units" };
    return names[static_cast<std::size_t>(role)];
}

// "Depth Start", "depth_start" and "depth-start" name one column.
std::string folded(std::string_view text)
{
    std::string key;
    for (const char c : text) {
        if (c == ' ' || c == '_' || c == '-' || c == '\t')
            continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::optional<Role> roleOf(std::string_view header)
{
    static const std::pair<const char *, Role> aliases[] = {
        { "isotope", Role::Isotope },
        { "nuclide", Role::Isotope },
        { "element", Role::Element },
        { "target", Role::Element },
        { "radius", Role::Radius },
        { "radiusunits", Role::RadiusUnits },
        { "depthstart", Role::DepthStart },
        { "depthstop", Role::DepthStop },
        { "depthend", Role::DepthStop },
        { "depthunits", Role::DepthUnits },
        { "rate", Role::Rate },
        { "productionrate", Role::Rate },
        { "units", Role::Units },
        { "rateunits", Role::Units },
    };
    const std::string key = folded(header);
    for (const auto &[name, role] : aliases)
        if (key == name)
            return role;
    return std::nullopt;
}

bool allDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number of the table: whole digits stay an integer, anything else a floating number; finite
// and at least 0. Absent with `problem` set otherwise.
std::optional<JsonValue> tableNumber(const std::string &text, std::string &problem)
{
    if (allDigits(text) && text.size() <= 18)
        return JsonValue(static_cast<std::int64_t>(std::stoll(text)));
    const std::optional<double> number = readNumber(text);
    if (!number) {
        problem = "'" + text + "' is not a number";
        return std::nullopt;
    }
    if (!std::isfinite(*number)) {
        problem = "'" + text + "' is not a finite number";
        return std::nullopt;
    }
    if (*number < 0.0) {
        problem = "'" + text + "' is less than 0";
        return std::nullopt;
    }
    return JsonValue(*number);
}

double numberOf(const JsonValue &value)
{
    return value.toNumber().value_or(std::nan(""));
}

struct RowKey
{
    std::uint64_t radius, start, stop;
    bool operator==(const RowKey &other) const
    {
        return radius == other.radius && start == other.start && stop == other.stop;
    }
};

RowKey keyOf(const std::array<JsonValue, 3> &row)
{
    return { exactBits(numberOf(row[0])), exactBits(numberOf(row[1])),
        exactBits(numberOf(row[2])) };
}

struct RowKeyHash
{
    std::size_t operator()(const RowKey &key) const
    {
        std::uint64_t h = key.radius * 0x9E3779B97F4A7C15ull;
        h ^= key.start + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= key.stop + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

std::string rowText(const std::array<JsonValue, 3> &row)
{
    return "radius " + numberText(row[0]) + ", depth " + numberText(row[1]) + " to "
        + numberText(row[2]);
}

// Where a value of a line came from.
struct Place
{
    std::size_t line = 0;
    std::size_t column = 0;
};

// The table as it is read, before it is known to be whole.
struct PendingElement
{
    std::string name;
    std::string units;
    Place unitsPlace;
    std::vector<JsonValue> rates; // by grid row; null where none is given yet
    std::vector<std::uint32_t> lines; // where each rate was given
    Place firstPlace;
    std::size_t cursor = 0; // the grid row after the last one given: lines mostly come in order
};

struct PendingIsotope
{
    std::string name;
    Place firstPlace;
    std::string radiusUnits, depthUnits;
    Place radiusUnitsPlace, depthUnitsPlace;
    std::vector<std::array<JsonValue, 3>> grid;
    std::vector<Place> gridPlaces; // the line that gives each row
    // The grid rows at each radius and depth, in order: a grid may repeat a row.
    std::unordered_map<RowKey, std::vector<std::size_t>, RowKeyHash> rows;
    std::vector<PendingElement> elements;
    std::unordered_map<std::string, std::size_t> elementIndex;
};

class TableBuilder
{
public:
    TableBuilder(std::string fileName, TableReadResult &result)
        : m_fileName(std::move(fileName)), m_result(result)
    { }

    void problem(Place place, std::string message)
    {
        if (m_result.problems.size() < kMaximumProblems)
            m_result.problems.push_back(
                { m_fileName, place.line, place.column, std::move(message) });
        else
            ++m_result.moreProblems;
    }
    bool failed() const { return !m_result.problems.empty(); }

    PendingIsotope &isotope(const std::string &name, Place place)
    {
        const auto found = m_isotopeIndex.find(name);
        if (found != m_isotopeIndex.end())
            return m_isotopes[found->second];
        m_isotopeIndex.emplace(name, m_isotopes.size());
        m_isotopes.emplace_back();
        m_isotopes.back().name = name;
        m_isotopes.back().firstPlace = place;
        return m_isotopes.back();
    }

    // A new grid row: each line of a wide table, each line of a long table's first element.
    std::size_t appendRow(
        PendingIsotope &isotope, const std::array<JsonValue, 3> &values, Place place)
    {
        isotope.rows[keyOf(values)].push_back(isotope.grid.size());
        isotope.grid.push_back(values);
        isotope.gridPlaces.push_back(place);
        return isotope.grid.size() - 1;
    }

    // The grid row another element's line gives a rate for: the first row at its radius and depth
    // that the element has no rate for yet. Absent (the problem reported) when there is none.
    std::optional<std::size_t> findRow(PendingIsotope &isotope, PendingElement &element,
        const std::array<JsonValue, 3> &values, Place ratePlace)
    {
        const RowKey key = keyOf(values);
        const std::size_t next = element.cursor;
        if (next < isotope.grid.size() && keyOf(isotope.grid[next]) == key
            && (element.rates.size() <= next || element.rates[next].isNull()))
            return next;
        const auto found = isotope.rows.find(key);
        if (found == isotope.rows.end()) {
            problem(ratePlace,
                rowText(values) + " is not on the grid of " + isotope.name
                    + ", which its first element " + isotope.elements.front().name
                    + " gives from line "
                    + std::to_string(isotope.elements.front().firstPlace.line));
            return std::nullopt;
        }
        for (const std::size_t row : found->second)
            if (element.rates.size() <= row || element.rates[row].isNull())
                return row;
        problem(ratePlace,
            "a second rate of " + isotope.name + " from " + element.name + " at " + rowText(values)
                + " (the first on line " + std::to_string(element.lines[found->second.front()])
                + ")");
        return std::nullopt;
    }

    void units(PendingIsotope &isotope, const std::string &radius, Place radiusPlace,
        const std::string &depth, Place depthPlace)
    {
        if (isotope.radiusUnitsPlace.line == 0) {
            isotope.radiusUnits = radius;
            isotope.radiusUnitsPlace = radiusPlace;
            isotope.depthUnits = depth;
            isotope.depthUnitsPlace = depthPlace;
            return;
        }
        if (radius != isotope.radiusUnits)
            problem(radiusPlace,
                "radius units '" + radius + "' differ from '" + isotope.radiusUnits + "' of "
                    + isotope.name + " on line " + std::to_string(isotope.radiusUnitsPlace.line));
        if (depth != isotope.depthUnits)
            problem(depthPlace,
                "depth units '" + depth + "' differ from '" + isotope.depthUnits + "' of "
                    + isotope.name + " on line " + std::to_string(isotope.depthUnitsPlace.line));
    }

    // The element's entry, made at its first line.
    PendingElement &element(PendingIsotope &isotope, const std::string &name, Place elementPlace,
        const std::string &units, Place unitsPlace)
    {
        auto [at, added] = isotope.elementIndex.emplace(name, isotope.elements.size());
        if (added) {
            isotope.elements.emplace_back();
            PendingElement &entry = isotope.elements.back();
            entry.name = name;
            entry.units = units;
            entry.unitsPlace = unitsPlace;
            entry.firstPlace = elementPlace;
            // One units text per isotope: a calculation sums its elements' rates.
            const PendingElement &first = isotope.elements.front();
            if (units != first.units)
                problem(unitsPlace,
                    "rate units '" + units + "' differ from '" + first.units + "' of "
                        + isotope.name + " on line " + std::to_string(first.unitsPlace.line));
            return entry;
        }
        PendingElement &entry = isotope.elements[at->second];
        if (units != entry.units)
            problem(unitsPlace,
                "rate units '" + units + "' differ from '" + entry.units + "' of " + isotope.name
                    + " from " + name + " on line " + std::to_string(entry.unitsPlace.line));
        return entry;
    }

    static void setRate(PendingElement &element, std::size_t row, JsonValue value, Place ratePlace)
    {
        if (element.rates.size() <= row) {
            element.rates.resize(row + 1);
            element.lines.resize(row + 1, 0);
        }
        element.rates[row] = std::move(value);
        element.lines[row] = static_cast<std::uint32_t>(ratePlace.line);
        element.cursor = row + 1;
    }

    // A long table's line: the first element of an isotope gives its grid, row by row.
    void longRate(PendingIsotope &isotope, const std::string &name, Place elementPlace,
        const std::array<JsonValue, 3> &values, Place gridPlace, JsonValue value,
        const std::string &units, Place unitsPlace, Place ratePlace)
    {
        PendingElement &entry = element(isotope, name, elementPlace, units, unitsPlace);
        const bool first = &entry == &isotope.elements.front();
        const std::optional<std::size_t> row = first ? appendRow(isotope, values, gridPlace)
                                                     : findRow(isotope, entry, values, ratePlace);
        if (row)
            setRate(entry, *row, std::move(value), ratePlace);
    }

    // Every element of every isotope has a rate at every row, and every isotope has the grid of
    // the first. Gives the table when nothing was found wrong.
    std::optional<ModelTable> finish(Place header, std::size_t elementColumn)
    {
        if (m_isotopes.empty())
            problem(header, "no rates: the table has a header and no lines");
        for (PendingIsotope &isotope : m_isotopes) {
            for (PendingElement &element : isotope.elements) {
                element.rates.resize(isotope.grid.size());
                element.lines.resize(isotope.grid.size(), 0);
                for (std::size_t row = 0; row < isotope.grid.size(); ++row)
                    if (element.rates[row].isNull())
                        problem({ isotope.gridPlaces[row].line, elementColumn },
                            "no rate of " + isotope.name + " from " + element.name + " at "
                                + rowText(isotope.grid[row])
                                + ", a row of the grid this line gives for " + isotope.name
                                + " from " + isotope.elements.front().name);
            }
        }
        for (std::size_t i = 1; i < m_isotopes.size(); ++i)
            compareGrids(m_isotopes[0], m_isotopes[i]);
        if (failed())
            return std::nullopt;

        ModelTable table;
        table.isotopes.reserve(m_isotopes.size());
        for (PendingIsotope &pending : m_isotopes) {
            TableIsotope isotope;
            isotope.name = pending.name;
            isotope.radiusUnits = pending.radiusUnits;
            isotope.depthUnits = pending.depthUnits;
            isotope.grid = std::move(pending.grid);
            for (PendingElement &element : pending.elements) {
                TableIsotope::Element done;
                done.name = element.name;
                done.units = element.units;
                done.rates = std::move(element.rates);
                std::vector<std::uint32_t>().swap(element.lines);
                isotope.elements.push_back(std::move(done));
            }
            table.isotopes.push_back(std::move(isotope));
        }
        return table;
    }

private:
    void compareGrids(const PendingIsotope &first, const PendingIsotope &other)
    {
        if (other.radiusUnits != first.radiusUnits || other.depthUnits != first.depthUnits) {
            problem(other.radiusUnitsPlace,
                "the grid units of " + other.name + " (" + other.radiusUnits + ", "
                    + other.depthUnits + ") differ from those of " + first.name + " ("
                    + first.radiusUnits + ", " + first.depthUnits + ")");
            return;
        }
        const std::size_t rows = std::min(first.grid.size(), other.grid.size());
        for (std::size_t row = 0; row < rows; ++row) {
            if (!(first.grid[row] == other.grid[row])
                && !(numberOf(first.grid[row][0]) == numberOf(other.grid[row][0])
                    && numberOf(first.grid[row][1]) == numberOf(other.grid[row][1])
                    && numberOf(first.grid[row][2]) == numberOf(other.grid[row][2]))) {
                problem(other.gridPlaces[row],
                    "the grid of " + other.name + " differs from that of " + first.name
                        + ": its row " + std::to_string(row + 1) + " is at "
                        + rowText(other.grid[row]) + ", that of " + first.name + " (line "
                        + std::to_string(first.gridPlaces[row].line) + ") at "
                        + rowText(first.grid[row]));
                return;
            }
        }
        if (first.grid.size() != other.grid.size())
            problem(other.firstPlace,
                other.name + " has " + std::to_string(other.grid.size()) + " grid rows, "
                    + first.name + " " + std::to_string(first.grid.size())
                    + ": every isotope must lie on one grid");
    }

    std::string m_fileName;
    TableReadResult &m_result;
    std::vector<PendingIsotope> m_isotopes;
    std::unordered_map<std::string, std::size_t> m_isotopeIndex;
};

// Leading "# key: text" lines. Other comment lines are skipped, as the records reader does.
DatabaseMetadata leadingMetadata(std::string_view text)
{
    DatabaseMetadata metadata;
    std::size_t at = 0;
    while (at < text.size() && text[at] == '#') {
        std::string_view line = nextLine(text, at);
        line.remove_prefix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string key = trimmed(line.substr(0, colon));
        if (!isMetadataKey(key) || metadata.field(key))
            continue;
        std::string_view value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        metadata.fields.emplace_back(key, metadataFromLineText(value));
    }
    // In the order of kMetadataFields, as a database file holds them.
    DatabaseMetadata ordered;
    for (const MetadataField &field : kMetadataFields)
        if (const std::string *value = metadata.field(field.key))
            ordered.fields.emplace_back(field.key, *value);
    return ordered;
}

} // namespace

bool knownLengthUnits(const std::string &units)
{
    return units == "cm" || units == "mm" || units == "m" || units == "g/cm2"
        || units == "g/cm\u00b2";
}

bool knownRateUnits(const std::string &units)
{
    const auto has = [&](const std::vector<std::string> &list) {
        return std::find(list.begin(), list.end(), units) != list.end();
    };
    return has(CONFIGURED_UNITS_NOBLEGASES) || has(CONFIGURED_UNITS_RADIONUCLIDES);
}

namespace {

// One table read in its steps: the header's columns, their check against the options, then
// each data line into the builder.
class TableParser
{
public:
    TableParser(TableBuilder &builder, TableLayout layout, const TableDefaults &defaults,
        std::size_t &dataLines)
        : m_builder(builder), m_layout(layout), m_defaults(defaults), m_dataLines(dataLines)
    {
        m_columnOf.fill(kAbsent);
    }

    // False when the table cannot be read past its header.
    bool readHeader(const batch::CsvRecord &record)
    {
        m_header = { record.firstLine, 1 };
        m_fieldCount = record.fields.size();
        if (m_layout == TableLayout::Detect)
            m_layout = hasLongColumns(record) ? TableLayout::Long : TableLayout::Wide;
        for (std::size_t i = 0; i < m_fieldCount; ++i)
            assignColumn(record, i);
        checkColumns();
        checkOptions();
        return !m_builder.failed();
    }

    void readLine(const batch::CsvRecord &record)
    {
        ++m_dataLines;
        if (record.error) {
            m_builder.problem({ record.errorLine, record.errorField }, *record.error);
            return;
        }
        if (record.fields.size() != m_fieldCount) {
            const std::size_t at = std::min(record.fields.size(), m_fieldCount);
            m_builder.problem({ record.fieldLines[std::min(at, record.fields.size() - 1)], at + 1 },
                std::to_string(record.fields.size()) + " fields where the header has "
                    + std::to_string(m_fieldCount));
            return;
        }
        m_record = &record;
        m_complete = true;
        const LineValues line = lineValues();
        if (m_complete)
            addLine(line);
        m_record = nullptr;
    }

    Place header() const { return m_header; }
    // The column that names the elements: a long table's element column, a wide table's first
    // element column.
    std::size_t elementColumn() const
    {
        const std::size_t column = columnOf(Role::Element);
        return column != kAbsent ? column : m_elementColumns.front().second;
    }

private:
    struct LineValues
    {
        std::string isotope, units, radiusUnits, depthUnits, element;
        std::optional<JsonValue> radius, start, stop;
        // One rate in a long table, one per element column in a wide one, with its column.
        std::vector<std::pair<std::size_t, std::optional<JsonValue>>> rates;
    };

    static bool hasLongColumns(const batch::CsvRecord &record)
    {
        return std::any_of(record.fields.begin(), record.fields.end(), [](const std::string &f) {
            const std::optional<Role> role = roleOf(f);
            return role == Role::Element || role == Role::Rate;
        });
    }

    std::size_t columnOf(Role role) const { return m_columnOf[static_cast<std::size_t>(role)]; }

    void assignColumn(const batch::CsvRecord &record, std::size_t i)
    {
        const Place place { record.fieldLines[i], i + 1 };
        const std::string name = trimmed(record.fields[i]);
        std::optional<Role> role = roleOf(name);
        if (m_layout == TableLayout::Wide && (role == Role::Element || role == Role::Rate))
            role.reset();
        if (role) {
            std::size_t &column = m_columnOf[static_cast<std::size_t>(*role)];
            if (column != kAbsent)
                m_builder.problem(place,
                    "a second column for " + std::string(roleName(*role)) + " (the first is column "
                        + std::to_string(column + 1) + ")");
            else
                column = i;
        } else if (m_layout == TableLayout::Long) {
            m_builder.problem(place, "unknown column '" + name + "' in a long table");
        } else if (name.empty()) {
            m_builder.problem(place, "a column without a name");
        } else {
            for (const auto &other : m_elementColumns)
                if (other.first == name)
                    m_builder.problem(place,
                        "a second column for element " + name + " (the first is column "
                            + std::to_string(other.second + 1) + ")");
            m_elementColumns.emplace_back(name, i);
        }
    }

    void needColumn(Role role)
    {
        if (columnOf(role) == kAbsent)
            m_builder.problem(m_header, "no column '" + std::string(roleName(role)) + "'");
    }

    void needColumnOrOption(Role role, const std::optional<std::string> &given, const char *option)
    {
        if (columnOf(role) != kAbsent && given)
            m_builder.problem({ m_header.line, columnOf(role) + 1 },
                "both a column '" + std::string(roleName(role)) + "' and " + option + " are given");
        else if (columnOf(role) == kAbsent && !given)
            m_builder.problem(m_header,
                "no column '" + std::string(roleName(role)) + "' and no " + option + " option");
    }

    void checkColumns()
    {
        needColumn(Role::Radius);
        needColumn(Role::DepthStart);
        needColumn(Role::DepthStop);
        if (m_layout == TableLayout::Long) {
            needColumn(Role::Element);
            needColumn(Role::Rate);
        } else if (m_elementColumns.empty()) {
            m_builder.problem(
                m_header, "no element columns: a wide table has one column of rates per element");
        }
        needColumnOrOption(Role::Isotope, m_defaults.isotope, "--isotope");
        needColumnOrOption(Role::Units, m_defaults.units, "--units");
        needColumnOrOption(Role::RadiusUnits, m_defaults.radiusUnits, "--radius-units");
        needColumnOrOption(Role::DepthUnits, m_defaults.depthUnits, "--depth-units");
    }

    void checkOptions()
    {
        const auto checkOption = [&](const std::optional<std::string> &given, const char *option,
                                     bool (*known)(const std::string &), const char *which) {
            if (given && !known(*given))
                m_builder.problem(
                    m_header, std::string(option) + " '" + *given + "': unknown " + which);
        };
        checkOption(m_defaults.units, "--units", knownRateUnits, "rate units");
        checkOption(m_defaults.radiusUnits, "--radius-units", knownLengthUnits, "radius units");
        checkOption(m_defaults.depthUnits, "--depth-units", knownLengthUnits, "depth units");
        if (m_defaults.isotope && m_defaults.isotope->empty())
            m_builder.problem(m_header, "--isotope is empty");
    }

    Place placeOf(std::size_t i) const { return { m_record->fieldLines[i], i + 1 }; }
    Place placeOrHeader(Role role) const
    {
        const std::size_t i = columnOf(role);
        return i == kAbsent ? m_header : placeOf(i);
    }

    // A text of the line, or the option's value when the table has no such column.
    std::string textOf(Role role, const std::optional<std::string> &given)
    {
        const std::size_t i = columnOf(role);
        if (i == kAbsent)
            return given.value_or(std::string());
        std::string value = trimmed(m_record->fields[i]);
        if (value.empty()) {
            m_builder.problem(placeOf(i), "no " + std::string(roleName(role)));
            m_complete = false;
        }
        return value;
    }

    std::optional<JsonValue> numberAt(std::size_t i, const char *what)
    {
        const std::string value = trimmed(m_record->fields[i]);
        if (value.empty()) {
            m_builder.problem(placeOf(i), std::string("no ") + what);
            m_complete = false;
            return std::nullopt;
        }
        std::string problem;
        std::optional<JsonValue> number = tableNumber(value, problem);
        if (!number) {
            m_builder.problem(placeOf(i), std::string(what) + ": " + problem);
            m_complete = false;
        }
        return number;
    }

    LineValues lineValues()
    {
        LineValues line;
        line.isotope = textOf(Role::Isotope, m_defaults.isotope);
        line.units = textOf(Role::Units, m_defaults.units);
        line.radiusUnits = textOf(Role::RadiusUnits, m_defaults.radiusUnits);
        line.depthUnits = textOf(Role::DepthUnits, m_defaults.depthUnits);
        line.radius = numberAt(columnOf(Role::Radius), "radius");
        line.start = numberAt(columnOf(Role::DepthStart), "depth start");
        line.stop = numberAt(columnOf(Role::DepthStop), "depth stop");
        checkLineUnits(line);
        if (line.start && line.stop && numberOf(*line.stop) < numberOf(*line.start)) {
            m_builder.problem(placeOf(columnOf(Role::DepthStop)),
                "depth stop " + numberText(*line.stop) + " is less than depth start "
                    + numberText(*line.start));
            m_complete = false;
        }
        if (m_layout == TableLayout::Long) {
            line.element = textOf(Role::Element, std::nullopt);
            line.rates.emplace_back(columnOf(Role::Rate), numberAt(columnOf(Role::Rate), "rate"));
        } else {
            for (const auto &element : m_elementColumns)
                line.rates.emplace_back(element.second, numberAt(element.second, "rate"));
        }
        return line;
    }

    void checkLineUnits(const LineValues &line)
    {
        if (columnOf(Role::Units) != kAbsent && !line.units.empty()
            && !knownRateUnits(line.units)) {
            m_builder.problem(placeOf(columnOf(Role::Units)),
                "unknown rate units '" + line.units + "' (ccSTP/g/Ma, atoms/g/yr or dpm/kg)");
            m_complete = false;
        }
        for (const auto &[role, value] :
            { std::pair<Role, const std::string *> { Role::RadiusUnits, &line.radiusUnits },
                std::pair<Role, const std::string *> { Role::DepthUnits, &line.depthUnits } }) {
            if (columnOf(role) != kAbsent && !value->empty() && !knownLengthUnits(*value)) {
                m_builder.problem(placeOf(columnOf(role)),
                    "unknown " + std::string(role == Role::RadiusUnits ? "radius" : "depth")
                        + " units '" + *value + "' (cm, mm, m or g/cm2)");
                m_complete = false;
            }
        }
    }

    void addLine(const LineValues &line)
    {
        PendingIsotope &isotope = m_builder.isotope(line.isotope, placeOrHeader(Role::Isotope));
        m_builder.units(isotope, line.radiusUnits, placeOrHeader(Role::RadiusUnits),
            line.depthUnits, placeOrHeader(Role::DepthUnits));
        const Place gridPlace = placeOf(columnOf(Role::Radius));
        const std::array<JsonValue, 3> row { *line.radius, *line.start, *line.stop };
        if (m_layout == TableLayout::Long) {
            m_builder.longRate(isotope, line.element, placeOf(columnOf(Role::Element)), row,
                gridPlace, *line.rates.front().second, line.units, placeOrHeader(Role::Units),
                placeOf(line.rates.front().first));
            return;
        }
        const std::size_t index = m_builder.appendRow(isotope, row, gridPlace);
        for (std::size_t e = 0; e < m_elementColumns.size(); ++e) {
            PendingElement &entry = m_builder.element(isotope, m_elementColumns[e].first,
                { m_header.line, m_elementColumns[e].second + 1 }, line.units,
                placeOrHeader(Role::Units));
            TableBuilder::setRate(
                entry, index, *line.rates[e].second, placeOf(line.rates[e].first));
        }
    }

    TableBuilder &m_builder;
    TableLayout m_layout;
    const TableDefaults &m_defaults;
    std::size_t &m_dataLines;
    Place m_header { 1, 1 };
    std::size_t m_fieldCount = 0;
    // Which column holds each role, and which are elements (a wide table's rates).
    std::array<std::size_t, kRoles> m_columnOf;
    std::vector<std::pair<std::string, std::size_t>> m_elementColumns;
    // The line being read, and whether all its values were found.
    const batch::CsvRecord *m_record = nullptr;
    bool m_complete = true;
};

} // namespace

TableReadResult readModelTable(std::string_view text, const std::string &fileName,
    TableLayout layout, const TableDefaults &defaults)
{
    TableReadResult result;
    TableBuilder builder(fileName, result);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const DatabaseMetadata metadata = leadingMetadata(text);

    batch::CsvRecordReader records(text);
    batch::CsvRecord record;
    if (!records.next(record)) {
        builder.problem({ 1, 1 }, "no header row");
        return result;
    }
    if (record.error) {
        builder.problem({ record.errorLine, record.errorField }, *record.error);
        return result;
    }
    TableParser parser(builder, layout, defaults, result.dataLines);
    if (!parser.readHeader(record))
        return result;
    while (records.next(record))
        parser.readLine(record);
    if (builder.failed())
        return result;
    std::optional<ModelTable> table = builder.finish(parser.header(), parser.elementColumn() + 1);
    if (table)
        table->metadata = metadata;
    result.table = std::move(table);
    return result;
}

} // namespace talveron::import
