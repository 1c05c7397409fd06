#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's own command-line options. Everything else is left to the Qt application object,
// which takes its own options (-platform, -style, ...) from the same arguments.
struct CommandLine
{
    enum class Action {
        Run,
        ShowHelp,
        ShowVersion,
        Fail,
    };
    Action action = Action::Run;
    // --settings FILE: the settings file to use instead of settings.json in the working directory.
    std::optional<std::string> settingsFile;
    // Why the arguments cannot be used (Action::Fail).
    std::string error;

    // Reads argv (argv[0] is the program name). Plain C++, so that --version and --help answer
    // before any display is opened.
    static CommandLine parse(const std::vector<std::string> &arguments);

    // The arguments that neither this program nor Qt used, given the list Qt left over (Qt
    // removes the options it takes). None is expected; each one is likely a mistyped option.
    static std::vector<std::string> unknownArguments(const std::vector<std::string> &arguments);

    static std::string helpText();
    static std::string versionText();
};
