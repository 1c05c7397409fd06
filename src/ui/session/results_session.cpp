#include "ui/session/results_session.h"

#include "ui/session/window_end_members.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

ResultsSession::ResultsSession(const QString &programDirectory, QObject *parent)
    : QObject(parent),
      m_pipeline(
          (programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory)
              .toStdString())
{
    // Measured noble gases are separated with the shipped end-members before every calculation.
    m_pipeline.setEndMembers(windowEndMembers(m_pipeline.programDirectory()));
}

void ResultsSession::read_beside(int parts, const talveron::Settings &settings)
{
    if (!m_reading) {
        m_reading = new QFutureWatcher<InputsRead>(this);
        connect(m_reading, &QFutureWatcherBase::finished, this, [this] {
            m_taken = m_reading->future().takeResult();
            emit read_finished();
        });
    }
    // A copy: the record may change while the worker reads.
    const talveron::Settings named = settings;
    const std::string directory = m_pipeline.programDirectory();
    m_reading->setFuture(QtConcurrent::run([parts, named, directory] {
        InputsRead read;
        if (parts & Profiles)
            read.profiles = talveron::CalculationPipeline::readProfiles(
                named.text(talveron::keys::kProfilePath));
        if (parts & Database)
            read.database = talveron::CalculationPipeline::readDatabase(named, directory);
        if (parts & Companion)
            read.companion = talveron::CalculationPipeline::readCompanion(named, directory);
        return read;
    }));
}

void ResultsSession::drop_unused_read()
{
    m_taken = InputsRead();
}

talveron::ProfileReadResult::Status ResultsSession::load_profiles(const std::string &profilePath)
{
    return m_taken.profiles
        ? m_pipeline.loadProfiles(*std::exchange(m_taken.profiles, std::nullopt))
        : m_pipeline.loadProfiles(profilePath);
}

talveron::DatabaseLoadResult::Stage ResultsSession::load_database(talveron::Settings &settings)
{
    return m_taken.database
        ? m_pipeline.loadDatabase(settings, *std::exchange(m_taken.database, std::nullopt))
        : m_pipeline.loadDatabase(settings);
}

talveron::CompanionLoadResult::Stage ResultsSession::load_companion(
    const talveron::Settings &settings)
{
    return m_taken.companion
        ? m_pipeline.loadCompanion(*std::exchange(m_taken.companion, std::nullopt))
        : m_pipeline.loadCompanion(settings);
}

void ResultsSession::recalculate(const talveron::CalculationInputs &inputs)
{
    m_inputs = inputs;
    ++m_inputsTaken;
    m_pipeline.recalculate(m_inputs);
}

bool ResultsSession::assemble(const talveron::ResultFilter &filter)
{
    m_inputs.filter = filter;
    const std::optional<talveron::AssembledResults> results = m_pipeline.assemble(m_inputs);
    // The empirical rates need no grid: announced beside it when there is one.
    if (m_pipeline.relations())
        emit empirical_assembled(m_pipeline.empirical(m_inputs, results ? &*results : nullptr));
    if (!results)
        return false;
    emit results_assembled(*results);
    return true;
}

std::optional<talveron::ElementShares> ResultsSession::element_shares(std::size_t row) const
{
    return m_pipeline.elementShares(m_inputs, row);
}
