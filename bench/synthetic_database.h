#pragma once

#include "core/json_value.h"

#include <string>

namespace talveron::bench {

// A database of the given size in the file format: `isotopes` isotopes ("I0", "I1", ...) on one
// grid of `rows` rows, each with `elements` element entries ("E0", ...) in ccSTP/g/Ma, numbers
// written with five significant digits as a real file would hold them.
std::string syntheticDatabaseJson(int isotopes, int elements, int rows);

// A repository with the profile "P" listing every element with a floating abundance.
JsonObject syntheticProfiles(int elements);

} // namespace talveron::bench
