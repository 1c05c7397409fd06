#pragma once

#include <QString>

#include <optional>

// The shipped example files: a profile repository and a noble-gas database. The repository is
// rewritten after every profile edit, so the program works on a copy in a writable place and
// never on the shipped file.
class ExampleData
{
public:
    struct Paths
    {
        QString profiles; // the writable copy
        QString database; // the shipped file, only ever read
    };

    // Where the examples are: beside an installed program (<prefix>/share/talveron/examples), else
    // in the source tree the program was built from. Empty when neither holds them.
    static QString findExamples(const QString &programDirectory);
    // The user's data folder for this program (for example ~/.local/share/talveron/examples).
    static QString defaultCopyDirectory();

    // Copies the repository into `copyDirectory` unless a copy is there already (it holds the
    // user's edits), and gives the two paths. Prints a line and gives nothing when the examples are
    // missing or the copy cannot be made.
    static std::optional<Paths> prepare(
        const QString &examplesDirectory, const QString &copyDirectory);

    static constexpr const char *kRepositoryName = "profiles.json";
    static constexpr const char *kDatabaseName = "noblegases_chondrite.json";
};
