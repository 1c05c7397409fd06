#pragma once

#include "settings/settings.h"

namespace talveron {

// Relative on purpose: names a file in the current working directory at each read or write.
constexpr const char *SETTINGS_FILE = "settings.json";

// The one process-wide settings record, loaded from SETTINGS_FILE on first use.
Settings &tirel_settings();

} // namespace talveron
