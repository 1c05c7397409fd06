#pragma once

#include "core/json_value.h"

#include <optional>
#include <string>

namespace talveron::bench {

// A database of the given size in the file format: `isotopes` isotopes ("I0", "I1", ...) on one
// grid of `rows` rows, each with `elements` element entries ("E0", ...) in ccSTP/g/Ma, numbers
// written with five significant digits as a real file would hold them.
std::string syntheticDatabaseJson(int isotopes, int elements, int rows);

// A repository with the profile "P" listing every element with a floating abundance.
JsonObject syntheticProfiles(int elements);

// The database of `rows` rows that a side-by-side comparison prepared for every party to read:
// $TALVERON_BENCH_DIR/noblegases_<rows>.json when that variable names a folder holding it.
std::optional<std::string> sharedDatabaseFile(int rows);

} // namespace talveron::bench
