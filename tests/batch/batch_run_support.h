#pragma once

#include "support/read_file.h"

#include <sys/wait.h>

#include <cstdlib>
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

// Runs talveron-batch in `directory` with `arguments`, capturing both streams in files there.
inline ToolRun runTool(const std::string &directory, const std::vector<std::string> &arguments)
{
    std::string command
        = "cd " + shellQuoted(directory) + " && " + shellQuoted(TALVERON_BATCH_BINARY);
    for (const std::string &argument : arguments)
        command += " " + shellQuoted(argument);
    command += " >tool.out 2>tool.err </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(directory + "/tool.out");
    run.err = readFile(directory + "/tool.err");
    return run;
}
