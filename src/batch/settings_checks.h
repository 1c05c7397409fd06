#pragma once

#include "settings/settings.h"

#include <string>
#include <vector>

namespace talveron::batch {

// The values of a settings file that a run uses, checked as the window's fields check them: the
// window only ever stores a power of ten from its list, a correction factor from 0 to 1 and
// filter limits that are finite and not negative, but a hand-edited file may hold anything. A value
// of null counts as not given. One message per bad value, each naming its key.
std::vector<std::string> settingsValueProblems(const Settings &settings);

} // namespace talveron::batch
