#include "settings/settings.h"

#include "settings/settings_keys.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/number_text.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace talveron {

namespace fs = std::filesystem;

namespace {

constexpr int kSettingsIndent = 4;

// The last settings file this process wrote (and synced): a save of the same bytes to a file
// that nobody has touched since has nothing to do. Saves come after every handled change, most
// of which leave the record as it was, and the sync is the costly part.
struct LastWrite
{
    std::string path;
    std::string text;
    FileStamp stamp;
};
std::mutex lastWriteMutex;
std::optional<LastWrite> lastWrite;

bool stillOnDisk(const std::string &path, const std::string &text)
{
    const std::lock_guard<std::mutex> lock(lastWriteMutex);
    if (!lastWrite || lastWrite->path != path || lastWrite->text != text)
        return false;
    // Same stamp: the very file written then, unchanged; the bytes are compared all the same,
    // for file systems with coarse times.
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (!stamp || !(*stamp == lastWrite->stamp))
        return false;
    const FileReadResult current = readWholeFile(path);
    return current.ok && current.content == text;
}

void rememberWrite(const std::string &path, const std::string &text, bool written)
{
    const std::lock_guard<std::mutex> lock(lastWriteMutex);
    const std::optional<FileStamp> stamp = written ? FileStamp::of(path) : std::nullopt;
    if (stamp)
        lastWrite = LastWrite { path, text, *stamp };
    else
        lastWrite.reset();
}

// Thrown inside load() for a file that parses but cannot become a record; caught there.
class UnusableSettings : public std::exception
{
public:
    explicit UnusableSettings(std::string message) : m_message(std::move(message)) { }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

const char *kindName(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Bool:
        return "a boolean";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Floating:
    case JsonValue::Kind::Column:
    case JsonValue::Kind::LongInteger:
        return "a number";
    case JsonValue::Kind::Text:
        return "a text";
    case JsonValue::Kind::Array:
        return "an array";
    case JsonValue::Kind::Object:
        return "an object";
    }
    return "a value";
}

// Whether a stored "version" is older than the current layout. Numbers and booleans compare
// as numbers (false is 0); any other kind cannot be compared and makes the file unusable.
bool isOlderVersion(const JsonValue &version)
{
    switch (version.kind()) {
    case JsonValue::Kind::Integer:
        return version.asInteger() < CURRENT_SETTINGS_VERSION;
    case JsonValue::Kind::Floating:
        return version.asFloating() < CURRENT_SETTINGS_VERSION; // NaN is never older
    case JsonValue::Kind::LongInteger:
        return version.asLongInteger().digits.front() == '-';
    case JsonValue::Kind::Bool:
        return !version.asBool();
    default:
        throw UnusableSettings(std::string("\"version\" is ") + kindName(version)
            + " and cannot be compared with " + std::to_string(CURRENT_SETTINGS_VERSION));
    }
}

// The name for a new backup of `filepath`: "{path}.bak", or when that is taken "{path}.bak.1",
// "{path}.bak.2", ..., so that earlier backups are never replaced.
std::string freeBackupName(const std::string &filepath)
{
    std::string name = filepath + ".bak";
    for (int n = 1; pathExists(name) || fs::is_symlink(name); ++n)
        name = filepath + ".bak." + std::to_string(n);
    return name;
}

// Keeps a copy of a file that is about to be given up for the defaults, so that a hand-edited
// file is never lost to the next write.
void keepBackup(const std::string &filepath, const std::string &content)
{
    const std::string backup = freeBackupName(filepath);
    if (const auto error = writeFileReplacing(backup, content))
        printDiagnostic("Failed to back up settings to " + backup + ": " + *error);
    else
        printDiagnostic("Settings backed up to " + backup);
}

// An existing file that cannot be read cannot be copied either; moving it aside keeps it.
void moveAside(const std::string &filepath)
{
    const std::string backup = freeBackupName(filepath);
    if (std::rename(filepath.c_str(), backup.c_str()) != 0)
        printDiagnostic(
            "Failed to back up settings to " + backup + ": " + describeError(errno, filepath));
    else
        printDiagnostic("Settings backed up to " + backup);
}

} // namespace

const std::array<const char *, Settings::kKnownFieldCount> &Settings::knownFields()
{
    static const std::array<const char *, kKnownFieldCount> names = {
        keys::kVersion,
        keys::kProfilePath,
        keys::kProfile,
        keys::kDatabasePath,
        keys::kDatabaseType,
        keys::kTableUnits,
        keys::kTableScaling,
        keys::kIsotopeA,
        keys::kFlagRatiometric,
        keys::kIsotopeB,
        keys::kApplyCorrectionFactor,
        keys::kCorrectionFactor,
        keys::kMeasuredValue,
        keys::kMeasuredScaling,
        keys::kMeasuredUnits,
        keys::kMinimumRadius,
        keys::kMaximumRadius,
        keys::kMaximumPercent,
        keys::kColormap,
        keys::kInvertColormap,
    };
    return names;
}

JsonObject Settings::defaults()
{
    JsonObject d;
    d.set(keys::kVersion, CURRENT_SETTINGS_VERSION);
    d.set(keys::kProfilePath, "");
    d.set(keys::kProfile, "H-Chondrite");
    d.set(keys::kDatabasePath, "");
    d.set(keys::kDatabaseType, "NobleGases");
    d.set(keys::kTableUnits, "ccSTP/g/Ma");
    d.set(keys::kTableScaling, 9);
    d.set(keys::kIsotopeA, "22Ne");
    d.set(keys::kFlagRatiometric, false);
    d.set(keys::kIsotopeB, "21Ne");
    d.set(keys::kApplyCorrectionFactor, false);
    d.set(keys::kCorrectionFactor, 0.978);
    d.set(keys::kMeasuredValue, 2);
    d.set(keys::kMeasuredScaling, -9);
    d.set(keys::kMeasuredUnits, "ccSTP/g/Ma");
    d.set(keys::kMinimumRadius, nullptr);
    d.set(keys::kMaximumRadius, nullptr);
    d.set(keys::kMaximumPercent, nullptr);
    d.set(keys::kColormap, "viridis");
    d.set(keys::kInvertColormap, false);
    return d;
}

Settings::Settings(const JsonObject &mapping)
{
    static const JsonObject defaultValues = defaults();
    for (const char *name : knownFields()) {
        const JsonValue *stored = mapping.find(name);
        m_fields.set(name, stored ? *stored : *defaultValues.find(name));
    }
    for (const auto &[name, value] : mapping) {
        if (!m_fields.contains(name))
            m_fields.set(name, value);
    }
}

std::string Settings::toJsonText() const
{
    return writeJson(JsonValue(m_fields), kSettingsIndent);
}

void Settings::save(const std::string &filepath) const
{
    try {
        // A file the user protected is left alone rather than replaced behind its back; the
        // refusal names its real cause (a read-only file system is no permission problem).
        if (pathExists(filepath)) {
            if (const int error = writeAccessError(filepath)) {
                printDiagnostic("Failed to save settings: " + describeError(error, filepath));
                return;
            }
        }
        const std::string text = toJsonText();
        if (stillOnDisk(filepath, text))
            return;
        const std::optional<std::string> error = writeFileReplacing(filepath, text);
        rememberWrite(filepath, text, !error);
        if (error)
            printDiagnostic("Failed to save settings: " + *error);
    } catch (const std::exception &e) {
        printDiagnostic(std::string("Failed to save settings: ") + e.what());
    }
}

Settings Settings::load(const std::string &filepath)
{
    if (pathExists(filepath) && isReadable(filepath)) {
        std::optional<std::string> content;
        try {
            FileReadResult read = readWholeFile(filepath);
            if (!read.ok)
                throw UnusableSettings(read.error);
            content = std::move(read.content);
            JsonReadResult parsed = parseJson(*content);
            if (!parsed.ok())
                throw UnusableSettings(parsed.error);
            if (!parsed.value.isObject())
                throw UnusableSettings(
                    std::string("the top level is ") + kindName(parsed.value) + ", not an object");
            JsonObject data = std::move(parsed.value.asObject());
            const JsonValue *version = data.find(keys::kVersion);
            if (!version || isOlderVersion(*version))
                data = _migrate(std::move(data));
            return Settings(data);
        } catch (const std::exception &e) {
            printDiagnostic(std::string("Failed to load settings: ") + e.what());
            if (content)
                keepBackup(filepath, *content);
            return Settings();
        }
    }

    if (pathExists(filepath))
        moveAside(filepath);
    Settings settings;
    settings.save(filepath);
    return settings;
}

JsonObject Settings::_migrate(JsonObject data)
{
    const JsonValue *version = data.find(keys::kVersion);
    const std::string from
        = version ? numberText(*version) : numberText(std::int64_t { CURRENT_SETTINGS_VERSION });
    printDiagnostic(
        "Migrating from version " + from + " to " + std::to_string(CURRENT_SETTINGS_VERSION));
    data.set(keys::kVersion, CURRENT_SETTINGS_VERSION);
    return data;
}

const JsonValue &Settings::operator[](const std::string &key) const
{
    static const JsonValue absent;
    const JsonValue *value = m_fields.find(key);
    return value ? *value : absent;
}

void Settings::set(const std::string &key, JsonValue value)
{
    m_fields.set(key, std::move(value));
}

std::string Settings::text(const std::string &key) const
{
    return (*this)[key].textOr("");
}

bool Settings::flag(const std::string &key) const
{
    return (*this)[key].isTrue();
}

std::optional<double> Settings::number(const std::string &key) const
{
    return (*this)[key].toNumber();
}

std::optional<std::int64_t> Settings::integer(const std::string &key) const
{
    return (*this)[key].toInteger();
}

} // namespace talveron
