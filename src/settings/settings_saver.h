#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace talveron {

class Settings;

// Writes the settings file on a thread of its own, so that waiting for the disk (the file is
// synced before it replaces the old one) never holds up the window. The record is turned into
// text on the caller's thread; only that text crosses over. A newer text replaces one that is
// still waiting, and a write never replaces the file with an older text than it holds.
// While a saver lives, Settings::saveSoon queues through it and Settings::save waits for it.
class SettingsSaver
{
public:
    // Runs a task on the caller's thread at its next chance (the window's event loop); failures
    // of queued writes are printed through it.
    using Post = std::function<void(std::function<void()>)>;

    explicit SettingsSaver(Post post);
    // Completes the write still waiting, then stops the thread.
    ~SettingsSaver();
    SettingsSaver(const SettingsSaver &) = delete;
    SettingsSaver &operator=(const SettingsSaver &) = delete;

    // The saver in use, or none.
    static SettingsSaver *active();

    // Queues the record's text for `filepath`.
    void saveSoon(const Settings &settings, const std::string &filepath);
    // Writes at once on the calling thread, after a write in progress; a queued text is older,
    // so it is dropped. Prints the failure itself.
    void saveNow(const Settings &settings, const std::string &filepath);
    // Returns once every queued text has been written or has failed.
    void waitUntilWritten();

private:
    struct Job
    {
        std::string path;
        std::string text;
        std::uint64_t generation = 0;
    };

    void run();
    // Writes unless the file already holds a newer text; the error description on failure.
    std::optional<std::string> writeIfNewest(const Job &job);

    Post m_post;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    std::uint64_t m_generations = 0;

    // Held while the file is written, by either thread.
    std::mutex m_fileMutex;
    std::uint64_t m_writtenGeneration = 0;

    std::thread m_thread;
};

} // namespace talveron
