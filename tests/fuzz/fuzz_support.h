#pragma once

#include "core/json_value.h"
#include "core/json_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace talveron::fuzz {

// Stops the run with a message; libFuzzer keeps the input that got here.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The diagnostics that every rejected input prints would only slow the run down.
inline void silenceDiagnostics()
{
    std::cout.setstate(std::ios::failbit);
}

// One scratch directory per process, on a memory file system where there is one: the harnesses
// that go through files write and sync on every input.
inline const std::string &scratchDirectory()
{
    // Removed with the process: the object's destructor runs at exit, after the last input.
    static const struct Scratch
    {
        Scratch()
        {
            namespace fs = std::filesystem;
            const fs::path base
                = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
            path = (base / ("talveron-fuzz-" + std::to_string(::getpid()))).string();
            fs::create_directories(path);
        }
        ~Scratch()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    } scratch;
    return scratch.path;
}

// Empties the scratch directory between inputs (backups and the like pile up otherwise).
inline void clearScratchDirectory()
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(scratchDirectory(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// Two values are the same data when they write the same text (NaN equals NaN there).
inline bool sameData(const JsonValue &a, const JsonValue &b)
{
    return writeJson(a, 1) == writeJson(b, 1);
}

} // namespace talveron::fuzz
