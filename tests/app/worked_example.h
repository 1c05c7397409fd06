#pragma once

#include "settings/config.h"
#include "settings/settings.h"

#include <filesystem>
#include <fstream>
#include <string>

// A small noble-gas database and a one-element profile on disk, chosen in the settings record.
// The profile of abundance 1.0 makes each isotope's calculated rate its Fe rate exactly.
namespace worked_example {

inline const char *const kDatabase = R"({"chondrite": {
  "22Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [2.0e-9, 1.5e-9, 3.0e-9]}}},
  "21Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [1.8e-9, 1.2e-9, 2.5e-9]}}}}})";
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
