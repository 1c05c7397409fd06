#pragma once

#include <string>

namespace talveron::batch {

// "talveron-batch {version}" followed by the line of the build stamp that the window's About box
// shows ("Compiled on: {date}").
std::string versionText();
// The two parts alone, for the provenance header.
std::string programVersion();
std::string buildDate();

} // namespace talveron::batch
