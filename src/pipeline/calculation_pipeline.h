#pragma once

#include "core/json_value.h"
#include "core/numeric_column.h"
#include "data/calculation/calculation.h"
#include "data/calculation/raw_gas_feed.h"
#include "data/composition/composition_check.h"
#include "data/composition/element_shares.h"
#include "data/composition/profile_repository.h"
#include "data/database/companion_database.h"
#include "data/database/database_file.h"
#include "data/relations/empirical_results.h"
#include "data/relations/relation_set.h"
#include "data/results/result_assembly.h"
#include "settings/settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talveron {

// Owns what a calculation works on: the profile repository, the production-rate database and the
// rates calculated from them; runs load -> recalculate -> assemble. The settings record is always
// passed in, so a window and a command-line tool can drive the same steps with their own records.
// The computation itself stays in the data functions; this class only keeps their inputs and
// results together and in the right order.
// A file read made away from a pipeline, on another thread: its result and the lines the read
// would have reported, in order, for the pipeline to report when it takes the result.
template <typename Result> struct RecordedRead
{
    Result result;
    std::vector<std::string> lines;
};
using ProfilesRead = RecordedRead<ProfileReadResult>;
using DatabaseRead = RecordedRead<DatabaseLoadResult>;
using CompanionRead = RecordedRead<CompanionLoadResult>;

class CalculationPipeline
{
public:
    // `programDirectory` is the base of relative database paths; `report` receives the lines
    // that say why a file could not be read or written.
    explicit CalculationPipeline(
        std::string programDirectory, DiagnosticSink report = printDiagnostic);
    const std::string &programDirectory() const { return m_programDirectory; }

    // The repository named by `profilePath`. Only a successful read replaces the one held; a
    // missing file or a failed read keeps it (the failure has been printed).
    ProfileReadResult::Status loadProfiles(const std::string &profilePath);
    // The same in two steps: the read, which touches no pipeline and may run on any thread, then
    // taking it, which reports its lines first.
    static ProfilesRead readProfiles(const std::string &profilePath);
    ProfileReadResult::Status loadProfiles(ProfilesRead read);
    // Writes the repository held, if any, to `profilePath`; whether the file was written (a failure
    // has printed its line, and the data stay in memory).
    bool saveProfiles(const std::string &profilePath) const;
    // The normalised path of the last successful read ("" before one).
    const std::string &profilesPath() const { return m_profilesPath; }
    const std::optional<JsonObject> &profiles() const { return m_profiles; }
    // For edits of the composition table; the caller saves afterwards.
    std::optional<JsonObject> &editableProfiles() { return m_profiles; }
    void setProfiles(std::optional<JsonObject> profiles) { m_profiles = std::move(profiles); }

    // Reads the settings' databasePath; records the type in the settings' databaseType when it
    // loads. Every load drops the database held before, so a failed one leaves none.
    DatabaseLoadResult::Stage loadDatabase(Settings &settings);
    // In two steps, as for the profiles; `settings` those the read was made with.
    static DatabaseRead readDatabase(const Settings &settings, const std::string &programDirectory);
    DatabaseLoadResult::Stage loadDatabase(Settings &settings, DatabaseRead read);
    const std::optional<Database> &database() const { return m_database; }
    // The isotopes of the loaded section, in order (empty without a database).
    const std::vector<std::string> &isotopeNames() const { return m_isotopeNames; }
    // Every element that some isotope of the database has rates for, in order of first appearance.
    std::vector<std::string> elementNames() const;
    // Reads the settings' companionDatabasePath, if any; every load drops the companion held
    // before. A failure has reported its line, and the first database is used alone.
    CompanionLoadResult::Stage loadCompanion(const Settings &settings);
    static CompanionRead readCompanion(
        const Settings &settings, const std::string &programDirectory);
    CompanionLoadResult::Stage loadCompanion(CompanionRead read);
    const std::optional<Database> &companion() const { return m_companion; }
    // The companion put on the rows of the grid of `inputs`' reference isotope; absent without a
    // companion, without that grid, or when the grids do not pair (said once, by a line naming
    // the rows that differ, until the pairing changes).
    const std::optional<Database> &pairedCompanion(const CalculationInputs &inputs) const;
    // The names of the companion's isotopes as the inputs name them (empty without one).
    std::vector<std::string> companionIsotopeNames() const;

    // Reads the settings' relationsPath, if any (relative paths from the program directory, as a
    // database's); every load drops the set held before. A failure has reported its line.
    enum class RelationsLoad { NotGiven, Loaded, Failed };
    RelationsLoad loadRelations(const Settings &settings);
    // Shared, so that results that point into it may outlive the pipeline.
    const std::shared_ptr<const relations::RelationSet> &relations() const { return m_relations; }
    // The path of the set held, as read ("" without one).
    const std::string &relationsPath() const { return m_relationsPath; }
    // What the relation set held gives for the inputs' x, beside the assembled table's rows
    // that fit; absent without a set or an x.
    std::optional<relations::EmpiricalResults> empirical(
        const CalculationInputs &inputs, const AssembledResults *assembled) const;

    // The units a table or a measurement may use with the database type of `inputs`.
    const std::vector<std::string> &unitsList(const CalculationInputs &inputs) const;

    // A pipeline over the same repository whose database keeps only `isotopes`: what a single
    // measurement needs, at a fraction of the work. Unknown names are left out.
    CalculationPipeline restrictedTo(const std::vector<std::string> &isotopes) const;

    // Fills the calculated rates from the inputs, the repository and the database. The rates of
    // the isotopes are kept from the last call while the database load, the profile's name and
    // composition, its section and the table units are the same; only the reference rate and the
    // measured value are then worked out again.
    void recalculate(const CalculationInputs &inputs);
    const CalculationResults &results() const { return m_results; }
    const IsotopeRates &elementalRates() const { return m_results.elemental_pr; }
    const std::optional<NumericColumn> &referenceRates() const { return m_results.pr; }
    const std::optional<double> &measuredValue() const { return m_results.myPR; }

    // Table columns and plot lines from the last recalculation; absent while the inputs are
    // incomplete (no repository, no database, the profile not in the repository).
    std::optional<AssembledResults> assemble(const CalculationInputs &inputs) const;

    // The end-member library that measured noble gases are separated with before recalculate
    // and assemble take the inputs (the separated values fill what the inputs leave unset); null:
    // none, and raw gas then feeds nothing.
    void setEndMembers(std::shared_ptr<const deconvolution::EndMemberLibrary> library)
    {
        m_endMembers = std::move(library);
    }
    const deconvolution::EndMemberLibrary *endMembers() const { return m_endMembers.get(); }
    // The inputs' raw gas separated and fed, as recalculate and assemble take them; absent
    // without raw gas or a library.
    std::optional<RawGasFeed> rawGasFeed(const CalculationInputs &inputs) const;

    // Recalculates and assembles for a composition given directly (element -> abundance) rather
    // than named in the repository; the repository and the held rates stay as they are. The
    // inputs' profile names the composition (it titles the plot).
    std::optional<AssembledResults> assembleForComposition(
        const CalculationInputs &inputs, const JsonObject &composition) const;

    // The composition check for the loaded database and `tableUnits`, indexed again only when
    // one of those changes (the index reads every rate column).
    const CompositionCheck &compositionCheck(const std::string &tableUnits) const;

    // Each element's share of the calculated rates at grid row `row` (the source row of the
    // results table, whatever its sort); absent while the inputs are incomplete.
    std::optional<ElementShares> elementShares(
        const CalculationInputs &inputs, std::size_t row) const
    {
        return ElementShares::atRow(inputs, m_profiles, m_database, row);
    }

private:
    // Everything the isotopes' rates depend on.
    struct RatesInputs
    {
        std::uint64_t databaseLoad = 0;
        const Database *companion = nullptr; // the paired companion, which changes with its load
        std::uint64_t companionPairing = 0;
        std::string profile;
        std::optional<std::string> composition; // written out, so that any edit shows
        std::string tableUnits;
        bool operator==(const RatesInputs &other) const;
    };
    RatesInputs ratesInputs(const CalculationInputs &calculation) const;
    // The inputs with what their raw gas feeds; absent without raw gas or a library (then the
    // inputs are taken as they are).
    std::optional<CalculationInputs> fedInputs(const CalculationInputs &inputs) const;
    ProfileReadResult::Status takeProfiles(ProfileReadResult read);
    DatabaseLoadResult::Stage takeDatabase(Settings &settings, DatabaseLoadResult loaded);
    CompanionLoadResult::Stage takeCompanion(CompanionLoadResult loaded);
    void report(const std::vector<std::string> &lines) const;

    std::string m_programDirectory;
    DiagnosticSink m_report;
    std::optional<JsonObject> m_profiles;
    std::string m_profilesPath;
    std::optional<Database> m_database;
    std::shared_ptr<const deconvolution::EndMemberLibrary> m_endMembers;
    std::vector<std::string> m_isotopeNames;
    CalculationResults m_results;
    // Counts the loads, so that rates from an earlier database are never taken for current ones.
    std::uint64_t m_databaseLoads = 0;
    std::optional<RatesInputs> m_ratesInputs; // those of m_results.elemental_pr
    bool m_sectionServed = false; // whether a database served those inputs
    struct IndexedCheck
    {
        std::uint64_t databaseLoad;
        std::string tableUnits;
        CompositionCheck check;
    };
    mutable std::optional<IndexedCheck> m_compositionCheck;

    std::shared_ptr<const relations::RelationSet> m_relations;
    std::string m_relationsPath;
    std::optional<Database> m_companion;
    std::vector<std::string> m_unusableCompanion; // isotopes whose rates cannot be used
    std::uint64_t m_companionLoads = 0;
    // The last pairing of the companion with a grid of the first database, and what it was for.
    struct Pairing
    {
        std::uint64_t databaseLoad = 0;
        std::uint64_t companionLoad = 0;
        const double *grid = nullptr;
        std::size_t rows = 0;
        std::optional<Database> aligned;
        std::uint64_t count = 0; // counts the pairings made
        // The loads (database, companion) whose left-out isotopes have been said.
        std::pair<std::uint64_t, std::uint64_t> unusableSaid;
    };
    mutable Pairing m_pairing;
    static const std::optional<Database> kNoCompanion;
};

} // namespace talveron
