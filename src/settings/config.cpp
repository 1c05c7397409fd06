#include "settings/config.h"

namespace talveron {

Settings &tirel_settings()
{
    // Loaded on first use, which the entry point makes happen before any window exists.
    static Settings settings = Settings::load(SETTINGS_FILE);
    return settings;
}

} // namespace talveron
