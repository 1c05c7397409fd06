#pragma once

#include "settings/settings.h"

#include <string>

namespace talveron {

// Relative on purpose: names a file in the current working directory at each read or write.
constexpr const char *SETTINGS_FILE = "settings.json";

// The file the record is read from and written to: SETTINGS_FILE unless the command line named
// another one. Set it before the first tirel_settings(); later calls change only where the record
// is written.
const std::string &settingsFile();
void setSettingsFile(const std::string &path);

// The one process-wide settings record, loaded from settingsFile() on first use.
Settings &tirel_settings();

} // namespace talveron
