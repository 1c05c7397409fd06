#include "pipeline/calculation_pipeline.h"

#include "core/json_writer.h"

#include <algorithm>

namespace talveron {

namespace {

// The section of the database that serves the settings' profile, or null.
const JsonObject *sectionOf(const std::optional<JsonValue> &database, const Settings &settings)
{
    if (!database)
        return nullptr;
    const JsonValue *section = database->member(get_database_profile(settings.text("profile")));
    return section && section->isObject() ? &section->asObject() : nullptr;
}

} // namespace

CalculationPipeline::CalculationPipeline(std::string programDirectory, DiagnosticSink report)
    : m_programDirectory(std::move(programDirectory)), m_report(std::move(report))
{ }

ProfileReadResult::Status CalculationPipeline::loadProfiles(const std::string &profilePath)
{
    ProfileReadResult read = readProfileRepository(profilePath, m_report);
    if (read.status == ProfileReadResult::Status::Loaded) {
        m_profiles = std::move(read.profiles);
        m_profilesPath = read.normalisedPath;
    }
    return read.status;
}

bool CalculationPipeline::saveProfiles(const std::string &profilePath) const
{
    return m_profiles && saveProfileRepository(*m_profiles, profilePath, m_report);
}

DatabaseLoadResult::Stage CalculationPipeline::loadDatabase(Settings &settings)
{
    m_database.reset();
    m_isotopeNames.clear();
    ++m_databaseLoads;
    DatabaseLoadResult loaded = talveron::loadDatabase(settings, m_programDirectory, m_report);
    if (loaded.stage == DatabaseLoadResult::Stage::Loaded) {
        settings.set("databaseType", JsonValue(loaded.databaseType));
        m_database = std::move(loaded.database);
        m_isotopeNames = std::move(loaded.isotopeNames);
    }
    return loaded.stage;
}

std::vector<std::string> CalculationPipeline::elementNames(const Settings &settings) const
{
    std::vector<std::string> names;
    const JsonObject *section = sectionOf(m_database, settings);
    if (!section)
        return names;
    for (const auto &isotope : *section) {
        const JsonValue *table = isotope.second.member("elementalProductionRate");
        if (!table || !table->isObject())
            continue;
        for (const auto &element : table->asObject())
            if (std::find(names.begin(), names.end(), element.first) == names.end())
                names.push_back(element.first);
    }
    return names;
}

const std::vector<std::string> &CalculationPipeline::unitsList(const Settings &settings) const
{
    return unitsForDatabaseType(settings.text("databaseType"));
}

CalculationPipeline CalculationPipeline::restrictedTo(
    const Settings &settings, const std::vector<std::string> &isotopes) const
{
    CalculationPipeline restricted(m_programDirectory, m_report);
    restricted.m_profiles = m_profiles;
    restricted.m_profilesPath = m_profilesPath;
    const JsonObject *section = sectionOf(m_database, settings);
    if (!section)
        return restricted;
    JsonObject kept;
    for (const auto &member : *section) {
        if (std::find(isotopes.begin(), isotopes.end(), member.first) == isotopes.end())
            continue;
        kept.set(member.first, member.second);
        restricted.m_isotopeNames.push_back(member.first);
    }
    JsonObject database;
    database.set(get_database_profile(settings.text("profile")), JsonValue(std::move(kept)));
    restricted.m_database = JsonValue(std::move(database));
    return restricted;
}

bool CalculationPipeline::RatesInputs::operator==(const RatesInputs &other) const
{
    return databaseLoad == other.databaseLoad && profile == other.profile
        && section == other.section && composition == other.composition
        && tableUnits == other.tableUnits;
}

CalculationPipeline::RatesInputs CalculationPipeline::ratesInputs(const Settings &settings) const
{
    RatesInputs inputs;
    inputs.databaseLoad = m_databaseLoads;
    inputs.profile = settings.text("profile");
    inputs.section = get_database_profile(inputs.profile);
    if (m_profiles)
        if (const JsonValue *composition = m_profiles->find(inputs.profile))
            inputs.composition = writeJson(*composition, 0);
    inputs.tableUnits = settings.text("tableUnits");
    return inputs;
}

void CalculationPipeline::recalculate(const Settings &settings)
{
    RatesInputs inputs = ratesInputs(settings);
    if (!m_ratesInputs || !(*m_ratesInputs == inputs)) {
        std::optional<IsotopeRates> rates
            = calculateElementalRates(settings, m_profiles, m_database);
        m_results = CalculationResults();
        m_sectionServed = rates.has_value();
        if (rates)
            m_results.elemental_pr = std::move(*rates);
        m_ratesInputs = std::move(inputs);
    }
    if (m_sectionServed)
        completeResults(settings, m_results);
    else
        m_results = CalculationResults();
}

const CompositionCheck &CalculationPipeline::compositionCheck(const Settings &settings) const
{
    const std::string section = get_database_profile(settings.text("profile"));
    const std::string tableUnits = settings.text("tableUnits");
    if (!m_compositionCheck || m_compositionCheck->databaseLoad != m_databaseLoads
        || m_compositionCheck->section != section || m_compositionCheck->tableUnits != tableUnits)
        m_compositionCheck.emplace(IndexedCheck {
            m_databaseLoads, section, tableUnits, CompositionCheck(m_database, settings) });
    return m_compositionCheck->check;
}

std::optional<AssembledResults> CalculationPipeline::assemble(const Settings &settings) const
{
    return assembleResults(settings, m_profiles, m_database, m_results);
}

std::optional<AssembledResults> CalculationPipeline::assembleForComposition(
    const Settings &settings, const JsonObject &composition) const
{
    JsonObject single;
    single.set(settings.text("profile"), JsonValue(composition));
    const std::optional<JsonObject> profiles(std::move(single));
    const CalculationResults results = talveron::recalculate(settings, profiles, m_database);
    return assembleResults(settings, profiles, m_database, results);
}

} // namespace talveron
