#include "settings/config.h"

namespace talveron {

namespace {

std::string &chosenSettingsFile()
{
    static std::string path = SETTINGS_FILE;
    return path;
}

} // namespace

const std::string &settingsFile()
{
    return chosenSettingsFile();
}

void setSettingsFile(const std::string &path)
{
    chosenSettingsFile() = path;
}

Settings &tirel_settings()
{
    // Loaded on first use, which the entry point makes happen before any window exists.
    static Settings settings = Settings::load(settingsFile());
    return settings;
}

} // namespace talveron
