#include "settings/settings_saver.h"

#include "core/diagnostics.h"
#include "settings/settings.h"

#include <atomic>
#include <exception>
#include <utility>

namespace talveron {

namespace {

std::atomic<SettingsSaver *> g_active { nullptr };

} // namespace

SettingsSaver::SettingsSaver(Post post) : m_post(std::move(post))
{
    m_thread = std::thread([this] { run(); });
    g_active.store(this);
}

SettingsSaver::~SettingsSaver()
{
    SettingsSaver *self = this;
    g_active.compare_exchange_strong(self, nullptr);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

SettingsSaver *SettingsSaver::active()
{
    return g_active.load();
}

void SettingsSaver::saveSoon(const Settings &settings, const std::string &filepath)
{
    std::string text;
    try {
        text = settings.toJsonText();
    } catch (const std::exception &e) {
        printDiagnostic(std::string("Failed to save settings: ") + e.what());
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = Job { filepath, std::move(text), ++m_generations };
    }
    m_wake.notify_all();
}

void SettingsSaver::saveNow(const Settings &settings, const std::string &filepath)
{
    Job job;
    try {
        job.text = settings.toJsonText();
    } catch (const std::exception &e) {
        printDiagnostic(std::string("Failed to save settings: ") + e.what());
        return;
    }
    job.path = filepath;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        job.generation = ++m_generations;
        if (m_pending && m_pending->path == filepath)
            m_pending.reset();
    }
    m_idle.notify_all();
    if (const std::optional<std::string> error = writeIfNewest(job))
        printDiagnostic("Failed to save settings: " + *error);
}

void SettingsSaver::waitUntilWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
}

void SettingsSaver::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending || m_stopping; });
            if (!m_pending)
                return;
            job = std::move(*m_pending);
            m_pending.reset();
            m_busy = true;
        }
        // A failure is handed over before the write counts as done, so that whoever waits for
        // it finds the report already posted.
        if (const std::optional<std::string> error = writeIfNewest(job))
            m_post([line = "Failed to save settings: " + *error] { printDiagnostic(line); });
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
}

std::optional<std::string> SettingsSaver::writeIfNewest(const Job &job)
{
    const std::lock_guard<std::mutex> lock(m_fileMutex);
    if (job.generation < m_writtenGeneration)
        return std::nullopt;
    m_writtenGeneration = job.generation;
    return Settings::writeText(job.path, job.text);
}

} // namespace talveron
