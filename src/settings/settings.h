#pragma once

#include "core/json_value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace talveron {

constexpr int CURRENT_SETTINGS_VERSION = 1;

// Every user choice that survives a restart: twenty known fields in a fixed order, then any
// extra fields that a stored file held. Values are kept exactly as read or assigned (integers
// and floating numbers apart); a field holding null is absent.
class Settings
{
public:
    static constexpr std::size_t kKnownFieldCount = 20;
    // The known field names in file order.
    static const std::array<const char *, kKnownFieldCount> &knownFields();
    // The default record as a mapping, in field order.
    static JsonObject defaults();

    // Every known field takes the mapping's value (null included) or its default; the other
    // members follow as extra fields in the mapping's order.
    explicit Settings(const JsonObject &mapping = JsonObject());

    // Writes the whole record; prints "Failed to save settings: {error}" on failure and
    // never throws. A read-only file keeps its content.
    void save(const std::string &filepath) const;
    // Reads the record, migrating old layouts; a missing or unreadable file gives the defaults,
    // written at once. A file that exists but cannot be used is first copied to "{file}.bak"
    // (one that cannot even be read is moved there), or to "{file}.bak.1", ".bak.2", ... when
    // earlier backups exist, so no hand-edited file is lost; a line names the backup.
    static Settings load(const std::string &filepath);
    static JsonObject _migrate(JsonObject data);

    // Lookup by name: null for a name that is no field.
    const JsonValue &operator[](const std::string &key) const;
    // Assignment by name: a new name becomes an extra field after all others.
    void set(const std::string &key, JsonValue value);

    // Convenience readers that never fail on a value of an unexpected kind.
    std::string text(const std::string &key) const; // "" unless a text
    bool flag(const std::string &key) const; // true only for JSON true
    std::optional<double> number(const std::string &key) const; // absent unless a number
    // Whole-number value of an integer (or a floating number without fraction), else absent.
    std::optional<std::int64_t> integer(const std::string &key) const;

    // The whole record as a mapping in file order.
    const JsonObject &fields() const { return m_fields; }
    std::string toJsonText() const;

private:
    JsonObject m_fields;
};

} // namespace talveron
