#pragma once

#include <string>

namespace talveron {

// The program's one way of reporting a problem: one line on standard output, flushed at once.
void printDiagnostic(const std::string &line);

} // namespace talveron
