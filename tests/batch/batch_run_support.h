#pragma once

#include "support/read_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// What a run of the real tool gave.
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs talveron-batch in `directory` with `arguments`. The streams are captured elsewhere, so that
// a run in a read-only directory still reports them.
inline ToolRun runTool(const std::string &directory, const std::vector<std::string> &arguments)
{
    const std::string capture = (std::filesystem::temp_directory_path()
        / ("talveron-batch-run-" + std::to_string(::getpid())))
                                    .string();
    std::string command
        = "cd " + shellQuoted(directory) + " && " + shellQuoted(TALVERON_BATCH_BINARY);
    for (const std::string &argument : arguments)
        command += " " + shellQuoted(argument);
    command += " >" + shellQuoted(capture + ".out") + " 2>" + shellQuoted(capture + ".err")
        + " </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(capture + ".out");
    run.err = readFile(capture + ".err");
    std::remove((capture + ".out").c_str());
    std::remove((capture + ".err").c_str());
    return run;
}
