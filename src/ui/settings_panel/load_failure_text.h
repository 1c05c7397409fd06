#pragma once

#include <QString>

// Which input file a read was of.
enum class InputFile { Profiles, Database };

// What the user is told when an input file could not be used, in plain words and naming the
// file, from the line the read printed: "profiles.csv is not a JSON file: Invalid value at line
// 1, column 1". `path` is the file as chosen; `printed` the diagnostic line, empty when none was
// printed; `section` the database section that was looked for.
struct LoadFailure
{
    enum class Kind {
        Printed, // the printed line says why
        NoSection, // the database lacks the section of the meteorite class
        NoType, // the database's path names neither noblegases nor radionuclides
    };
    static QString describe(InputFile which, Kind kind, const QString &path, const QString &printed,
        const QString &section = QString());
    // "profile repository" or "database".
    static QString noun(InputFile which);
};
