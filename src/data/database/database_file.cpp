#include "data/database/database_file.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "core/json_reader.h"
#include "core/plain_text.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <exception>

namespace talveron {

const std::vector<std::string> CONFIGURED_UNITS_NOBLEGASES = { "ccSTP/g/Ma", "atoms/g/yr" };
const std::vector<std::string> CONFIGURED_UNITS_RADIONUCLIDES = { "dpm/kg" };

namespace {

// An array all of whose elements are numbers, or absent. Integers stay apart so that a radius
// written as 25 keeps printing as 25.
std::optional<NumericColumn> numberColumn(const JsonArray &array)
{
    std::vector<double> values;
    values.reserve(array.size());
    bool integer = true;
    for (const JsonValue &element : array) {
        if (element.isInteger()) {
            values.push_back(static_cast<double>(element.asInteger()));
        } else if (element.isLongInteger()) {
            values.push_back(element.asLongInteger().approximation());
        } else if (element.isFloating()) {
            values.push_back(element.asFloating());
            integer = false;
        } else {
            return std::nullopt;
        }
    }
    return NumericColumn(std::move(values), integer);
}

void convertInPlace(JsonValue &value)
{
    if (value.isObject()) {
        for (auto &member : value.asObject())
            convertInPlace(member.second);
    } else if (value.isArray()) {
        JsonArray &array = value.asArray();
        for (JsonValue &element : array)
            convertInPlace(element);
        if (auto column = numberColumn(array))
            value = JsonValue(std::move(*column));
    }
}

} // namespace

const std::vector<std::string> &unitsForDatabaseType(const std::string &databaseType)
{
    return databaseType == "Radionuclides" ? CONFIGURED_UNITS_RADIONUCLIDES
                                           : CONFIGURED_UNITS_NOBLEGASES;
}

std::string databaseFilePath(const std::string &storedPath, const std::string &programDirectory)
{
    const std::string base = absolutePath(programDirectory);
    return storedPath.empty() ? base : joinPath(base, storedPath);
}

std::optional<JsonValue> load_json_file(const std::string &file_path,
    const std::string &programDirectory, const JsonReadOptions &options,
    const DiagnosticSink &report)
{
    std::string path;
    try {
        path = databaseFilePath(file_path, programDirectory);

        if (!pathExists(path)) {
            report("Error: Database Import: File not found at path '" + path + "'");
            return std::nullopt;
        }
        if (!isReadable(path)) {
            report("Error: Database Import: File at '" + path + "' is not readable");
            return std::nullopt;
        }
        if (!endsWith(lowerAscii(path), ".json")) {
            report("Error: Database Import: File does not have a .json extension");
            return std::nullopt;
        }

        FileBytesResult file = readFileBytes(path);
        if (!file.ok) {
            report("Unexpected error: " + file.error);
            return std::nullopt;
        }
        // The text is used up by the parse, which gives its memory back as it goes.
        JsonReadResult parsed = parseJson(std::move(file.bytes), options);
        switch (parsed.status) {
        case JsonReadResult::Status::SyntaxError:
            report("Error: Failed to decode JSON - " + parsed.error);
            return std::nullopt;
        case JsonReadResult::Status::InvalidEncoding:
            report("Unexpected error: " + parsed.error);
            return std::nullopt;
        case JsonReadResult::Status::Ok:
            break;
        }
        // A file holding only null is no database; the load treats it as nothing read.
        if (parsed.value.isNull())
            return std::nullopt;
        return std::move(parsed.value);
    } catch (const std::exception &error) {
        // Out of memory on a huge file and the like: reported like any other read failure.
        report(std::string("Unexpected error: ") + error.what());
        return std::nullopt;
    }
}

JsonValue _convert_lists_to_arrays(const JsonValue &data_structure)
{
    return _convert_lists_to_arrays(JsonValue(data_structure));
}

JsonValue _convert_lists_to_arrays(JsonValue &&data_structure)
{
    JsonValue value = std::move(data_structure);
    convertInPlace(value);
    return value;
}

std::string get_database_profile(const std::string &)
{
    // Every profile is served by the chondrite section; the parameter keeps the seam for more
    // meteorite classes.
    return "chondrite";
}

std::optional<std::string> databaseTypeFromPath(const std::string &storedPath)
{
    const std::string lower = lowerAscii(storedPath);
    if (lower.find("noblegases") != std::string::npos)
        return std::string("NobleGases");
    if (lower.find("radionuclides") != std::string::npos)
        return std::string("Radionuclides");
    return std::nullopt;
}

DatabaseLoadResult loadDatabase(
    const Settings &settings, const std::string &programDirectory, const DiagnosticSink &report)
{
    DatabaseLoadResult result;
    const std::string storedPath = settings.text(keys::kDatabasePath);
    // Numbers go straight into columns while reading: a dense grid never exists as one value per
    // number, which would take several times the file size.
    JsonReadOptions columns;
    columns.numberArraysAsColumns = true;
    std::optional<JsonValue> read = load_json_file(storedPath, programDirectory, columns, report);
    if (!read)
        return result;

    try {
        const std::string sectionName = get_database_profile(settings.text(keys::kProfile));
        const JsonValue *section = read->member(sectionName);
        // A section that is not an object has no isotopes to offer: rejected like a missing one.
        if (!section || !section->isObject()) {
            result.stage = DatabaseLoadResult::Stage::NoSection;
            return result;
        }
        result.isotopeNames.reserve(section->asObject().size());
        for (const auto &member : section->asObject())
            result.isotopeNames.push_back(member.first);

        const std::optional<std::string> type = databaseTypeFromPath(storedPath);
        if (!type) {
            result.stage = DatabaseLoadResult::Stage::NoType;
            return result;
        }
        result.databaseType = *type;
        // The tree goes when this returns; the typed database keeps its columns alive.
        result.database = Database::fromSection(*read, sectionName, *type, report);
        result.stage = DatabaseLoadResult::Stage::Loaded;
    } catch (const std::exception &error) {
        report(std::string("Unexpected error: ") + error.what());
        result = DatabaseLoadResult();
    }
    return result;
}

} // namespace talveron
