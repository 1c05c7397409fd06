#include "pipeline/calculation_pipeline.h"

#include "core/file_io.h"
#include "core/json_writer.h"
#include "data/relations/relation_set_reader.h"
#include "settings/settings_keys.h"

#include <algorithm>

namespace talveron {

CalculationPipeline::CalculationPipeline(std::string programDirectory, DiagnosticSink report)
    : m_programDirectory(std::move(programDirectory)), m_report(std::move(report))
{ }

namespace {

// A sink that keeps the lines, for a read made on another thread.
template <typename Read> DiagnosticSink recordInto(Read &read)
{
    return [&read](const std::string &line) { read.lines.push_back(line); };
}

} // namespace

void CalculationPipeline::report(const std::vector<std::string> &lines) const
{
    for (const std::string &line : lines)
        m_report(line);
}

ProfileReadResult::Status CalculationPipeline::loadProfiles(const std::string &profilePath)
{
    return takeProfiles(readProfileRepository(profilePath, m_report));
}

ProfilesRead CalculationPipeline::readProfiles(const std::string &profilePath)
{
    ProfilesRead read;
    read.result = readProfileRepository(profilePath, recordInto(read));
    return read;
}

ProfileReadResult::Status CalculationPipeline::loadProfiles(ProfilesRead read)
{
    report(read.lines);
    return takeProfiles(std::move(read.result));
}

ProfileReadResult::Status CalculationPipeline::takeProfiles(ProfileReadResult read)
{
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
    // Dropped before the read, so that nothing of it is held twice.
    m_database.reset();
    m_isotopeNames.clear();
    return takeDatabase(settings, talveron::loadDatabase(settings, m_programDirectory, m_report));
}

DatabaseRead CalculationPipeline::readDatabase(
    const Settings &settings, const std::string &programDirectory)
{
    DatabaseRead read;
    read.result = talveron::loadDatabase(settings, programDirectory, recordInto(read));
    return read;
}

DatabaseLoadResult::Stage CalculationPipeline::loadDatabase(Settings &settings, DatabaseRead read)
{
    report(read.lines);
    return takeDatabase(settings, std::move(read.result));
}

DatabaseLoadResult::Stage CalculationPipeline::takeDatabase(
    Settings &settings, DatabaseLoadResult loaded)
{
    m_database.reset();
    m_isotopeNames.clear();
    ++m_databaseLoads;
    if (loaded.stage == DatabaseLoadResult::Stage::Loaded) {
        settings.set(keys::kDatabaseType, JsonValue(loaded.databaseType));
        m_database = std::move(loaded.database);
        m_isotopeNames = std::move(loaded.isotopeNames);
    }
    return loaded.stage;
}

CompanionLoadResult::Stage CalculationPipeline::loadCompanion(const Settings &settings)
{
    m_companion.reset();
    return takeCompanion(loadCompanionDatabase(settings, m_programDirectory, m_report));
}

CompanionRead CalculationPipeline::readCompanion(
    const Settings &settings, const std::string &programDirectory)
{
    CompanionRead read;
    read.result = loadCompanionDatabase(settings, programDirectory, recordInto(read));
    return read;
}

CompanionLoadResult::Stage CalculationPipeline::loadCompanion(CompanionRead read)
{
    report(read.lines);
    return takeCompanion(std::move(read.result));
}

CompanionLoadResult::Stage CalculationPipeline::takeCompanion(CompanionLoadResult loaded)
{
    m_companion.reset();
    ++m_companionLoads;
    m_pairing.aligned.reset();
    m_pairing.grid = nullptr;
    m_unusableCompanion.clear();
    if (loaded.stage == CompanionLoadResult::Stage::Loaded) {
        m_companion = std::move(loaded.database);
        for (const UnusableIsotope &unusable : unusableIsotopes(*m_companion))
            m_unusableCompanion.push_back(unusable.name);
    }
    return loaded.stage;
}

CalculationPipeline::RelationsLoad CalculationPipeline::loadRelations(const Settings &settings)
{
    m_relations.reset();
    m_relationsPath.clear();
    const std::string path = settings.text(keys::kRelationsPath);
    if (path.empty())
        return RelationsLoad::NotGiven;
    const std::string full = joinPath(absolutePath(m_programDirectory), path);
    relations::RelationSetReadResult read = relations::loadRelationSet(full);
    if (!read.ok()) {
        m_report(read.error);
        return RelationsLoad::Failed;
    }
    m_relations = std::make_shared<const relations::RelationSet>(std::move(*read.set));
    m_relationsPath = full;
    return RelationsLoad::Loaded;
}

std::optional<relations::EmpiricalResults> CalculationPipeline::empirical(
    const CalculationInputs &given, const AssembledResults *assembled) const
{
    if (!m_relations)
        return std::nullopt;
    // The separated gas may give x, as it gives the table its inputs.
    const std::optional<CalculationInputs> fed = fedInputs(given);
    const CalculationInputs &inputs = fed ? *fed : given;
    relations::EmpiricalContext context;
    if (m_profiles)
        context.composition = m_profiles->find(inputs.profile);
    context.database = m_database ? &*m_database : nullptr;
    if (assembled) {
        context.table = &assembled->table;
        context.tableInputs = &inputs;
    }
    std::optional<relations::EmpiricalResults> results
        = relations::empiricalResults(*m_relations, inputs, context);
    if (results)
        results->set = m_relations;
    return results;
}

const std::optional<Database> CalculationPipeline::kNoCompanion;

const std::optional<Database> &CalculationPipeline::pairedCompanion(
    const CalculationInputs &inputs) const
{
    if (!m_companion || !m_database)
        return kNoCompanion;
    const IsotopeEntry *reference = m_database->isotope(inputs.isotopeA);
    const std::optional<GridColumns> grid = reference ? gridColumns(*reference) : std::nullopt;
    if (!grid)
        return kNoCompanion;
    const bool same = m_pairing.grid == grid->radius->data() && m_pairing.rows == grid->rows()
        && m_pairing.databaseLoad == m_databaseLoads && m_pairing.companionLoad == m_companionLoads;
    if (!same) {
        const bool reported = m_pairing.databaseLoad == m_databaseLoads
            && m_pairing.companionLoad == m_companionLoads && m_pairing.grid && !m_pairing.aligned;
        PairedCompanion paired = pairCompanion(*m_companion, *grid, *m_database);
        // A failed pairing is said once per load, not again for every grid that fails alike;
        // so are the isotopes left out of one that pairs.
        if (!paired.aligned && !reported)
            m_report(paired.error);
        if (paired.aligned
            && (m_pairing.unusableSaid.first != m_databaseLoads
                || m_pairing.unusableSaid.second != m_companionLoads)) {
            for (const std::string &line : paired.unusable)
                m_report(line);
            m_pairing.unusableSaid = { m_databaseLoads, m_companionLoads };
        }
        m_pairing.databaseLoad = m_databaseLoads;
        m_pairing.companionLoad = m_companionLoads;
        m_pairing.grid = grid->radius->data();
        m_pairing.rows = grid->rows();
        m_pairing.aligned = std::move(paired.aligned);
        ++m_pairing.count;
    }
    return m_pairing.aligned;
}

std::vector<std::string> CalculationPipeline::companionIsotopeNames() const
{
    std::vector<std::string> names;
    if (!m_companion)
        return names;
    for (const IsotopeEntry &entry : m_companion->isotopes())
        if (std::find(m_unusableCompanion.begin(), m_unusableCompanion.end(), entry.name)
            == m_unusableCompanion.end())
            names.push_back(
                m_database ? companionIsotopeName(entry.name, *m_database) : entry.name);
    return names;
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
    restricted.m_unusableCompanion = m_unusableCompanion;
    if (!m_database)
        return restricted;
    if (m_companion) {
        // Named against the whole first database, so that the names stay those of the inputs.
        std::vector<IsotopeEntry> kept;
        for (IsotopeEntry entry : m_companion->isotopes()) {
            entry.name = companionIsotopeName(entry.name, *m_database);
            if (std::find(isotopes.begin(), isotopes.end(), entry.name) != isotopes.end())
                kept.push_back(std::move(entry));
        }
        restricted.m_companion = Database(m_companion->type(), std::move(kept));
    }
    restricted.m_database = m_database->restrictedTo(isotopes);
    restricted.m_isotopeNames = restricted.m_database->isotopeNames();
    return restricted;
}

bool CalculationPipeline::RatesInputs::operator==(const RatesInputs &other) const
{
    return databaseLoad == other.databaseLoad && companion == other.companion
        && companionPairing == other.companionPairing && profile == other.profile
        && composition == other.composition && tableUnits == other.tableUnits;
}

CalculationPipeline::RatesInputs CalculationPipeline::ratesInputs(
    const CalculationInputs &calculation) const
{
    RatesInputs inputs;
    inputs.databaseLoad = m_databaseLoads;
    const std::optional<Database> &companion = pairedCompanion(calculation);
    inputs.companion = companion ? &*companion : nullptr;
    inputs.companionPairing = m_pairing.count;
    inputs.profile = calculation.profile;
    if (m_profiles)
        if (const JsonValue *composition = m_profiles->find(inputs.profile))
            inputs.composition = writeJson(*composition, 0);
    inputs.tableUnits = calculation.tableUnits;
    return inputs;
}

std::optional<CalculationInputs> CalculationPipeline::fedInputs(
    const CalculationInputs &inputs) const
{
    if (!m_endMembers || !inputs.rawGas.given())
        return std::nullopt;
    CalculationInputs fed = inputs;
    feedRawGas(fed, *m_endMembers);
    return fed;
}

std::optional<RawGasFeed> CalculationPipeline::rawGasFeed(const CalculationInputs &inputs) const
{
    if (!m_endMembers)
        return std::nullopt;
    CalculationInputs fed = inputs;
    return feedRawGas(fed, *m_endMembers);
}

void CalculationPipeline::recalculate(const CalculationInputs &given)
{
    // The separated raw gas first: it may give the measured value.
    const std::optional<CalculationInputs> fed = fedInputs(given);
    const CalculationInputs &calculation = fed ? *fed : given;
    RatesInputs inputs = ratesInputs(calculation);
    if (!m_ratesInputs || !(*m_ratesInputs == inputs)) {
        std::optional<IsotopeRates> rates
            = calculateElementalRates(calculation, m_profiles, m_database);
        m_results = CalculationResults();
        m_sectionServed = rates.has_value();
        if (rates)
            m_results.elemental_pr = std::move(*rates);
        if (std::optional<IsotopeRates> companion
            = calculateCompanionRates(calculation, m_profiles, pairedCompanion(calculation)))
            m_results.companion_pr = std::move(*companion);
        m_ratesInputs = std::move(inputs);
    }
    if (m_sectionServed) {
        completeResults(calculation, m_results);
    } else {
        m_results = CalculationResults();
    }
}

const CompositionCheck &CalculationPipeline::compositionCheck(const std::string &tableUnits) const
{
    if (!m_compositionCheck || m_compositionCheck->databaseLoad != m_databaseLoads
        || m_compositionCheck->tableUnits != tableUnits)
        m_compositionCheck.emplace(
            IndexedCheck { m_databaseLoads, tableUnits, CompositionCheck(m_database, tableUnits) });
    return m_compositionCheck->check;
}

std::optional<AssembledResults> CalculationPipeline::assemble(const CalculationInputs &given) const
{
    const std::optional<CalculationInputs> fed = fedInputs(given);
    const CalculationInputs &inputs = fed ? *fed : given;
    return assembleResults(inputs, m_profiles, m_database, m_results, AssemblyParts::TableAndPlot,
        pairedCompanion(inputs));
}

std::optional<AssembledResults> CalculationPipeline::assembleForComposition(
    const CalculationInputs &inputs, const JsonObject &composition) const
{
    JsonObject single;
    single.set(inputs.profile, JsonValue(composition));
    const std::optional<JsonObject> profiles(std::move(single));
    CalculationResults results = talveron::recalculate(inputs, profiles, m_database);
    const std::optional<Database> &companion = pairedCompanion(inputs);
    if (std::optional<IsotopeRates> rates = calculateCompanionRates(inputs, profiles, companion))
        results.companion_pr = std::move(*rates);
    return assembleResults(
        inputs, profiles, m_database, results, AssemblyParts::TableAndPlot, companion);
}

} // namespace talveron
