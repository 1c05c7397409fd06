#include "data/database/input_files.h"

#include "core/file_io.h"
#include "data/database/database_file.h"
#include "settings/settings_keys.h"

namespace talveron {

InputFiles::InputFiles(
    const Settings &settings, const std::string &programDirectory, const std::string &settingsFile)
{
    const std::string database = settings.text(keys::kDatabasePath);
    const std::string profiles = settings.text(keys::kProfilePath);
    // An empty path chooses no file.
    if (!database.empty())
        m_files.push_back({ "the database", databaseFilePath(database, programDirectory) });
    if (!profiles.empty())
        m_files.push_back({ "the profile repository", normalisePath(profiles) });
    const std::string companion = settings.text(keys::kCompanionDatabasePath);
    if (!companion.empty())
        m_files.push_back(
            { "the companion database", databaseFilePath(companion, programDirectory) });
    const std::string relations = settings.text(keys::kRelationsPath);
    if (!relations.empty())
        m_files.push_back({ "the relation set", databaseFilePath(relations, programDirectory) });
    if (!settingsFile.empty())
        m_files.push_back({ "the settings file", settingsFile });
}

std::optional<std::string> InputFiles::refusalFor(const std::string &target) const
{
    for (const Named &file : m_files)
        if (sameFile(target, file.path))
            return "'" + target + "' is " + file.what + "; choose another file";
    return std::nullopt;
}

} // namespace talveron
