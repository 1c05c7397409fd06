#pragma once

#include "core/json_value.h"
#include "data/database/database_metadata.h"
#include "data/relations/relation_set.h"
#include "settings/settings.h"

#include <optional>
#include <string>

namespace talveron {

// One "# key: value" line of the header that records how a file of results was made; line
// breaks in the value become blanks, so that the header stays one line per key.
std::string provenanceLine(const std::string &key, const std::string &value);

// A profile's composition as the header gives it: "O 37.0, Mg 14.9, … (weight %)"; empty without
// one.
std::string compositionText(const JsonValue *composition);

// A file's metadata texts, one line each: "# database model: …" for `what` "database".
std::string metadataLines(const std::string &what, const DatabaseMetadata &metadata);

// A relation set as the header records it: its file with its SHA-256, its name, source and
// metadata, and per nuclide its equation, units and calibrated range with who gives it.
std::string relationSetLines(
    const relations::RelationSet &set, const std::string &path, const std::string &digest);

// What a table export was made from, in the same "# key: value" lines as the batch tool's
// header: the program, the database with its SHA-256, the repository, profile and composition,
// the units, the measured values with their σ, the concentration, the model uncertainties, the
// density and the filters. Inputs that are not given are left out. `program` names the program
// and its version, `rows` which rows the file holds.
struct ExportInputs
{
    std::string program;
    const Settings *settings = nullptr;
    std::string databasePath; // absolute
    const JsonValue *composition = nullptr; // the profile's, when the repository has it
    std::string rows;
    std::string companionPath; // absolute; empty without a companion database
};
// Where the numbers came from beyond the files' paths: the database's metadata after its
// digest, and the relation set read with its inputs after the companion.
struct ExportSources
{
    const DatabaseMetadata *databaseMetadata = nullptr; // the database's, when it has some
    const relations::RelationSet *relations = nullptr; // the relation set read, if any
    std::string relationsPath; // absolute, with `relations`
};
std::string exportProvenance(const ExportInputs &inputs, const ExportSources &sources = {});

} // namespace talveron
