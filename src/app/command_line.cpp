#include "app/command_line.h"

namespace {

constexpr const char *kSettingsOption = "--settings";

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string> &arguments)
{
    CommandLine result;
    const std::string settingsWithValue = std::string(kSettingsOption) + "=";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.action = Action::ShowHelp;
            return result;
        }
        if (argument == "--version") {
            result.action = Action::ShowVersion;
            return result;
        }
        std::optional<std::string> value;
        if (argument == kSettingsOption) {
            if (i + 1 >= arguments.size()) {
                result.action = Action::Fail;
                result.error = "option '--settings' needs a file name";
                return result;
            }
            value = arguments[++i];
        } else if (argument.compare(0, settingsWithValue.size(), settingsWithValue) == 0) {
            value = argument.substr(settingsWithValue.size());
        }
        if (value) {
            if (value->empty()) {
                result.action = Action::Fail;
                result.error = "option '--settings' needs a file name";
                return result;
            }
            result.settingsFile = *value;
        }
    }
    return result;
}

std::vector<std::string> CommandLine::unknownArguments(const std::vector<std::string> &arguments)
{
    const std::string settingsWithValue = std::string(kSettingsOption) + "=";
    std::vector<std::string> unknown;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == kSettingsOption)
            ++i; // its value
        else if (argument.compare(0, settingsWithValue.size(), settingsWithValue) != 0)
            unknown.push_back(argument);
    }
    return unknown;
}

std::string CommandLine::helpText()
{
    return "Usage: talveron [--settings FILE] [Qt options]\n"
           "\n"
           "Calculates production rates of cosmogenic isotopes in meteoroids against radius and\n"
           "sample depth, and shows which radius and depth fit a measured value.\n"
           "\n"
           "Options:\n"
           "  --settings FILE  read and write the settings in FILE instead of settings.json\n"
           "                   in the working directory\n"
           "  --version        print the version and exit\n"
           "  -h, --help       print this help and exit\n"
           "\n"
           "Other arguments go to Qt, for example -platform offscreen or -style Fusion.\n";
}

std::string CommandLine::versionText()
{
    return std::string("talveron ") + TALVERON_VERSION + "\n";
}
