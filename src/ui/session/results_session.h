#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/composition/element_shares.h"
#include "data/results/result_assembly.h"
#include "pipeline/calculation_pipeline.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace talveron {
class Settings;
} // namespace talveron

// The results of one window: holds the pipeline (the loaded repository and databases and the
// rates calculated from them), loads the files it is told to, here or on a worker thread, takes
// the inputs of each handled change as one value and announces the results assembled from them.
// The window owns it; the settings panel loads into it and hands it its inputs, the results panel
// receives what it announces.
class ResultsSession : public QObject
{
    Q_OBJECT

public:
    // programDirectory: the base of relative database paths; empty means
    // QCoreApplication::applicationDirPath().
    explicit ResultsSession(const QString &programDirectory = QString(), QObject *parent = nullptr);

    const talveron::CalculationPipeline &pipeline() const { return m_pipeline; }
    // For the edits of the profile repository; the editor saves afterwards.
    std::optional<talveron::JsonObject> &editableProfiles()
    {
        return m_pipeline.editableProfiles();
    }

    // The parts of the input files a read covers.
    enum Part { Profiles = 1, Database = 2, Companion = 4 };
    // Reads `parts` of the files that `settings` names on a worker thread; read_finished follows.
    // A read still under way is left to finish unheard. Until the read is taken, the loads below
    // take what it gave instead of reading.
    void read_beside(int parts, const talveron::Settings &settings);
    // Drops what a read gave that no load took.
    void drop_unused_read();

    // The loads: of what a finished read gave, or read here. See CalculationPipeline.
    talveron::ProfileReadResult::Status load_profiles(const std::string &profilePath);
    talveron::DatabaseLoadResult::Stage load_database(talveron::Settings &settings);
    talveron::CompanionLoadResult::Stage load_companion(const talveron::Settings &settings);
    // The record's relation set of empirical rates, read here (it is small); see
    // CalculationPipeline::loadRelations.
    talveron::CalculationPipeline::RelationsLoad load_relations(const talveron::Settings &settings)
    {
        return m_pipeline.loadRelations(settings);
    }
    bool save_profiles(const std::string &profilePath) const
    {
        return m_pipeline.saveProfiles(profilePath);
    }

    // Takes the inputs of a handled change, read from the record once, and recalculates the
    // rates from them.
    void recalculate(const talveron::CalculationInputs &inputs);
    // The inputs last taken (empty before the first).
    const talveron::CalculationInputs &inputs() const { return m_inputs; }
    // How many inputs have been taken: one per handled change.
    std::uint64_t inputs_taken() const { return m_inputsTaken; }

    // Assembles the results of the inputs last taken under `filter`, the results panel's, and
    // announces them with results_assembled; while the inputs are incomplete nothing is announced
    // and false returned.
    bool assemble(const talveron::ResultFilter &filter);
    // Each element's share of the rates at grid row `row`, for the inputs last taken.
    std::optional<talveron::ElementShares> element_shares(std::size_t row) const;

signals:
    void results_assembled(const talveron::AssembledResults &results);
    // With a relation set: what it gives for the inputs last taken, beside the results when
    // they could be assembled (absent without an x); after each assemble.
    void empirical_assembled(const std::optional<talveron::relations::EmpiricalResults> &results);
    // A read begun by read_beside has ended; the loads now take what it gave.
    void read_finished();

private:
    struct InputsRead
    {
        std::optional<talveron::ProfilesRead> profiles;
        std::optional<talveron::DatabaseRead> database;
        std::optional<talveron::CompanionRead> companion;
    };
    talveron::CalculationPipeline m_pipeline;
    talveron::CalculationInputs m_inputs;
    std::uint64_t m_inputsTaken = 0;
    QFutureWatcher<InputsRead> *m_reading = nullptr;
    InputsRead m_taken;
};
