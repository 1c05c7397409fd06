#pragma once

#include "data/worked_example_database.h"
#include "settings/config.h"
#include "settings/settings.h"

#include <filesystem>
#include <fstream>
#include <string>

// A small noble-gas database and a one-element profile on disk, chosen in the settings record.
// The profile of abundance 1.0 makes each isotope's calculated rate its Fe rate exactly.
namespace worked_example {

inline const char *const kProfiles = R"({"Example": {"Fe": 1.0}})";

// Writes both files under the working directory and makes them the record's choice.
inline void choose()
{
    const std::filesystem::path dir = std::filesystem::current_path() / "worked_example";
    std::filesystem::create_directories(dir);
    const std::string database = (dir / "noblegases_example.json").string();
    const std::string profiles = (dir / "profiles.json").string();
    std::ofstream(database) << kDatabase;
    std::ofstream(profiles) << kProfiles;

    talveron::Settings settings;
    settings.set("databasePath", talveron::JsonValue(database));
    settings.set("profilePath", talveron::JsonValue(profiles));
    settings.set("profile", talveron::JsonValue("Example"));
    talveron::tirel_settings() = settings;
}

} // namespace worked_example
