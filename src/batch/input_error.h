#pragma once

#include <cstddef>
#include <string>

namespace talveron::batch {

// A fault in an input file, reported as "{file}:{line}:{column}: {message}" like a compiler's.
struct InputError
{
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0; // the 1-based field of the line
    std::string message;

    std::string text() const
    {
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    }
};

} // namespace talveron::batch
