#include "batch/run_setup.h"

#include "batch/settings_checks.h"
#include "core/file_io.h"
#include "data/database/database_file.h"
#include "data/radionuclides/half_lives.h"
#include "data/results/grid_columns.h"
#include "settings/settings_keys.h"

#include <algorithm>

namespace talveron::batch {

std::vector<std::string> applyOptions(const BatchOptions &options, Settings &settings)
{
    // Paths on the command line are taken from the working directory, as every tool does.
    using namespace keys;
    if (!options.databasePath.empty())
        settings.set(kDatabasePath, JsonValue(absolutePath(options.databasePath)));
    if (!options.profilesPath.empty())
        settings.set(kProfilePath, JsonValue(absolutePath(options.profilesPath)));
    if (!options.companionDatabasePath.empty())
        settings.set(
            kCompanionDatabasePath, JsonValue(absolutePath(options.companionDatabasePath)));
    if (!options.relationsPath.empty())
        settings.set(kRelationsPath, JsonValue(absolutePath(options.relationsPath)));
    if (options.tableUnits)
        settings.set(kTableUnits, JsonValue(*options.tableUnits));
    if (options.tableScaling)
        settings.set(kTableScaling, JsonValue(*options.tableScaling));
    if (options.correctionFactor) {
        settings.set(kApplyCorrectionFactor, JsonValue(true));
        settings.set(kCorrectionFactor, JsonValue(*options.correctionFactor));
    }
    std::vector<std::string> problems = settingsValueProblems(settings);
    if (!problems.empty())
        return problems;
    // A whole power of ten written as 9.0 is shown as the window shows it, 9.
    if (const std::optional<std::int64_t> power = settings.integer(kTableScaling))
        settings.set(kTableScaling, JsonValue(*power));
    return problems;
}

int loadRunProfiles(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain)
{
    const std::string profilePath = settings.text(keys::kProfilePath);
    if (profilePath.empty())
        return kExitOk;
    switch (pipeline.loadProfiles(profilePath)) {
    case ProfileReadResult::Status::Missing:
        complain("no profile repository at '" + normalisePath(profilePath) + "'");
        return kExitFailed;
    case ProfileReadResult::Status::Failed:
        return kExitFailed; // the reason has been printed
    case ProfileReadResult::Status::Loaded:
        break;
    }
    return kExitOk;
}

int loadRunDatabase(Settings &settings, CalculationPipeline &pipeline, const Complaint &complain)
{
    if (settings.text(keys::kDatabasePath).empty()) {
        complain("no database given (--database, or databasePath in --settings)");
        return kExitBadInput;
    }
    switch (pipeline.loadDatabase(settings)) {
    case DatabaseLoadResult::Stage::ReadFailed:
        complain("cannot use the database '" + settings.text(keys::kDatabasePath) + "'");
        return kExitFailed;
    case DatabaseLoadResult::Stage::NoSection:
        complain("the database has no section \""
            + get_database_profile(settings.text(keys::kProfile)) + "\"");
        return kExitBadInput;
    case DatabaseLoadResult::Stage::NoType:
        complain("the database path names neither noble gases nor radionuclides "
                 "(its name must contain \"noblegases\" or \"radionuclides\")");
        return kExitBadInput;
    case DatabaseLoadResult::Stage::Loaded:
        break;
    }
    return kExitOk;
}

int loadRunCompanion(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain)
{
    switch (pipeline.loadCompanion(settings)) {
    case CompanionLoadResult::Stage::NotGiven:
        return kExitOk;
    case CompanionLoadResult::Stage::ReadFailed:
        complain("cannot use the companion database '" + settings.text(keys::kCompanionDatabasePath)
            + "'");
        return kExitFailed;
    case CompanionLoadResult::Stage::NoSection:
    case CompanionLoadResult::Stage::NoType:
        complain("cannot use the companion database '" + settings.text(keys::kCompanionDatabasePath)
            + "'");
        return kExitBadInput;
    case CompanionLoadResult::Stage::Loaded:
        break;
    }
    // Paired with the grid of the database's first isotope that has one: a run whose grids
    // differ is refused (the line naming the rows has been printed) rather than run without it.
    CalculationInputs first = CalculationInputs::fromSettings(settings);
    for (const IsotopeEntry &entry : pipeline.database()->isotopes()) {
        if (!gridColumns(entry))
            continue;
        first.isotopeA = entry.name;
        if (!pipeline.pairedCompanion(first)) {
            complain("the companion database does not pair with the database's grid");
            return kExitBadInput;
        }
        break;
    }
    return kExitOk;
}

int loadRunRelations(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain)
{
    switch (pipeline.loadRelations(settings)) {
    case CalculationPipeline::RelationsLoad::NotGiven:
    case CalculationPipeline::RelationsLoad::Loaded:
        return kExitOk;
    case CalculationPipeline::RelationsLoad::Failed:
        break;
    }
    // The line naming the member at fault has been printed; a file that cannot be read at all
    // is a failed read, one that reads but is no relation set bad input.
    const std::string path = settings.text(keys::kRelationsPath);
    complain("cannot use the relation set '" + path + "'");
    return readWholeFile(joinPath(absolutePath(pipeline.programDirectory()), path)).ok
        ? kExitBadInput
        : kExitFailed;
}

int fitTableUnits(
    Settings &settings, const std::optional<std::string> &asked, const Complaint &complain)
{
    const std::vector<std::string> &units
        = unitsForDatabaseType(settings.text(keys::kDatabaseType));
    if (std::find(units.begin(), units.end(), settings.text(keys::kTableUnits)) == units.end()) {
        if (asked) {
            complain("table units '" + *asked + "' do not suit this database");
            return kExitBadInput;
        }
        settings.set(keys::kTableUnits, JsonValue(units.front()));
    }
    return kExitOk;
}

CalculationInputs runInputs(const Settings &settings, std::optional<double> modelUncertainty,
    std::optional<double> modelUncertaintyRatio, std::optional<double> density)
{
    CalculationInputs inputs = CalculationInputs::fromSettings(settings);
    // Of a window's record only what the run shares counts: its own sample (composition,
    // measurements, ages, concordance, density, depths in g/cm²) does not belong to the samples,
    // whose inputs come from the samples file and the options alone.
    inputs.sample() = SampleInputs();
    inputs.modelUncertaintyPercent = modelUncertainty;
    inputs.modelUncertaintyRatioPercent = modelUncertaintyRatio;
    inputs.meteoroidDensity = density;
    return inputs;
}

SampleVocabulary sampleVocabulary(
    const CalculationInputs &inputs, const CalculationPipeline &pipeline)
{
    SampleVocabulary vocabulary;
    vocabulary.isotopes = pipeline.isotopeNames();
    vocabulary.nuclides = vocabulary.isotopes;
    for (const std::string &name : pipeline.companionIsotopeNames())
        vocabulary.nuclides.push_back(name);
    // Which of them an activity or a pair's stable nuclide may name, by their database's kind.
    const auto sortByKind
        = [&vocabulary](const Database &database, const std::vector<std::string> &names) {
              const std::vector<IsotopeEntry> &entries = database.isotopes();
              for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i) {
                  if (database.type() == "NobleGases")
                      vocabulary.stableNuclides.push_back(names[i]);
                  else if (database.type() == "Radionuclides"
                      && (entries[i].halfLife || builtInHalfLife(entries[i].name)))
                      vocabulary.radionuclides.push_back(names[i]);
              }
          };
    if (pipeline.database()) {
        std::vector<std::string> names;
        for (const IsotopeEntry &entry : pipeline.database()->isotopes())
            names.push_back(entry.name);
        sortByKind(*pipeline.database(), names);
    }
    if (pipeline.companion())
        sortByKind(*pipeline.companion(), pipeline.companionIsotopeNames());
    vocabulary.elements = pipeline.elementNames();
    if (pipeline.relations()) {
        vocabulary.relations = true;
        vocabulary.relationClasses = pipeline.relations()->classes();
    }
    vocabulary.units = pipeline.unitsList(inputs);
    vocabulary.exposureAges = inputs.databaseType == "NobleGases";
    vocabulary.tableUnits = inputs.tableUnits;
    // The settings were checked: a power of ten is one of the whole numbers offered.
    vocabulary.tablePower = static_cast<int>(inputs.tableScaling.value_or(0.0));
    if (pipeline.profiles()) {
        vocabulary.hasRepository = true;
        for (const auto &member : *pipeline.profiles())
            vocabulary.profiles.push_back(member.first);
    }
    return vocabulary;
}

double runMaxPercent(std::optional<double> asked, const CalculationInputs &inputs)
{
    return asked ? *asked : inputs.filter.maximumPercent.value_or(kDefaultMaxPercent);
}

SummaryWriter::GridUnits gridUnits(
    const CalculationPipeline &pipeline, const CalculationInputs &inputs)
{
    const IsotopeEntry *entry
        = pipeline.database() ? pipeline.database()->isotope(inputs.isotopeA) : nullptr;
    if (!entry)
        return {};
    return { entry->radiusUnits, entry->depthstartUnits };
}

void setRunLimits(CalculationInputs &inputs, std::optional<double> maxSigma, double maxPercent)
{
    inputs.filter.maximumSigma = maxSigma.value_or(kDefaultMaxSigma);
    inputs.filter.maximumPercent = maxPercent;
}

} // namespace talveron::batch
