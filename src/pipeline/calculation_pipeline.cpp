#include "pipeline/calculation_pipeline.h"

#include "core/json_writer.h"
#include "settings/settings_keys.h"

namespace talveron {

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
        settings.set(keys::kDatabaseType, JsonValue(loaded.databaseType));
        m_database = std::move(loaded.database);
        m_isotopeNames = std::move(loaded.isotopeNames);
    }
    return loaded.stage;
}

std::vector<std::string> CalculationPipeline::elementNames() const
{
    return m_database ? m_database->elementNames() : std::vector<std::string>();
}

const std::vector<std::string> &CalculationPipeline::unitsList(
    const CalculationInputs &inputs) const
{
    return unitsForDatabaseType(inputs.databaseType);
}

CalculationPipeline CalculationPipeline::restrictedTo(
    const std::vector<std::string> &isotopes) const
{
    CalculationPipeline restricted(m_programDirectory, m_report);
    restricted.m_profiles = m_profiles;
    restricted.m_profilesPath = m_profilesPath;
    if (!m_database)
        return restricted;
    restricted.m_database = m_database->restrictedTo(isotopes);
    restricted.m_isotopeNames = restricted.m_database->isotopeNames();
    return restricted;
}

bool CalculationPipeline::RatesInputs::operator==(const RatesInputs &other) const
{
    return databaseLoad == other.databaseLoad && profile == other.profile
        && composition == other.composition && tableUnits == other.tableUnits;
}

CalculationPipeline::RatesInputs CalculationPipeline::ratesInputs(
    const CalculationInputs &calculation) const
{
    RatesInputs inputs;
    inputs.databaseLoad = m_databaseLoads;
    inputs.profile = calculation.profile;
    if (m_profiles)
        if (const JsonValue *composition = m_profiles->find(inputs.profile))
            inputs.composition = writeJson(*composition, 0);
    inputs.tableUnits = calculation.tableUnits;
    return inputs;
}

void CalculationPipeline::recalculate(const CalculationInputs &calculation)
{
    RatesInputs inputs = ratesInputs(calculation);
    if (!m_ratesInputs || !(*m_ratesInputs == inputs)) {
        std::optional<IsotopeRates> rates
            = calculateElementalRates(calculation, m_profiles, m_database);
        m_results = CalculationResults();
        m_sectionServed = rates.has_value();
        if (rates)
            m_results.elemental_pr = std::move(*rates);
        m_ratesInputs = std::move(inputs);
    }
    if (m_sectionServed)
        completeResults(calculation, m_results);
    else
        m_results = CalculationResults();
}

const CompositionCheck &CalculationPipeline::compositionCheck(const std::string &tableUnits) const
{
    if (!m_compositionCheck || m_compositionCheck->databaseLoad != m_databaseLoads
        || m_compositionCheck->tableUnits != tableUnits)
        m_compositionCheck.emplace(
            IndexedCheck { m_databaseLoads, tableUnits, CompositionCheck(m_database, tableUnits) });
    return m_compositionCheck->check;
}

std::optional<AssembledResults> CalculationPipeline::assemble(const CalculationInputs &inputs) const
{
    return assembleResults(inputs, m_profiles, m_database, m_results);
}

std::optional<AssembledResults> CalculationPipeline::assembleForComposition(
    const CalculationInputs &inputs, const JsonObject &composition) const
{
    JsonObject single;
    single.set(inputs.profile, JsonValue(composition));
    const std::optional<JsonObject> profiles(std::move(single));
    const CalculationResults results = talveron::recalculate(inputs, profiles, m_database);
    return assembleResults(inputs, profiles, m_database, results);
}

} // namespace talveron
