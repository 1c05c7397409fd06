#include "core/diagnostics.h"

#include <iostream>

namespace talveron {

void printDiagnostic(const std::string &line)
{
    std::cout << line << std::endl;
}

} // namespace talveron
