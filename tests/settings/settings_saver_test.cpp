#include "settings/settings_saver.h"
#include "support/read_file.h"

#include "core/diagnostics.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using talveron::JsonValue;
using talveron::Settings;
using talveron::SettingsSaver;

namespace {

// Stands in for the window's event loop: tasks posted from the writing thread wait here until
// the test runs them.
class PostedTasks
{
public:
    SettingsSaver::Post poster()
    {
        return [this](std::function<void()> task) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        };
    }
    void runAll()
    {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (const auto &task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

Settings withProfile(const std::string &name)
{
    Settings settings;
    settings.set("profile", JsonValue(name));
    return settings;
}

class SettingsSaverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "talveron-saver-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/settings.json";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string dir;
    std::string path;
    PostedTasks posted;
};

TEST_F(SettingsSaverTest, TheFileEndsWithTheLastRecordWhateverTheOrderOfWrites)
{
    struct Row
    {
        const char *name;
        // Each step queues ("soon") or writes at once ("now") the record of that profile.
        std::vector<std::pair<bool, std::string>> steps;
    };
    const Row rows[] = {
        { "one queued change", { { true, "A" } } },
        { "queued changes in a row: the last one wins", { { true, "A" }, { true, "B" } } },
        { "a write at once after queued ones is never overwritten by them",
            { { true, "A" }, { true, "B" }, { false, "C" } } },
        { "a queued change after a write at once", { { false, "A" }, { true, "B" } } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Repeated, since the writing thread may be anywhere in its work when the next comes.
        for (int round = 0; round < 20; ++round) {
            SettingsSaver saver(posted.poster());
            for (const auto &[soon, profile] : row.steps) {
                if (soon)
                    withProfile(profile).saveSoon(path);
                else
                    withProfile(profile).save(path);
            }
            saver.waitUntilWritten();
            ASSERT_EQ(readFile(path), withProfile(row.steps.back().second).toJsonText());
        }
    }
}

TEST_F(SettingsSaverTest, AWriteAtOnceIsInTheFileWhenItReturns)
{
    SettingsSaver saver(posted.poster());
    withProfile("A").saveSoon(path);
    withProfile("B").save(path);
    EXPECT_EQ(readFile(path), withProfile("B").toJsonText());
}

TEST_F(SettingsSaverTest, AQueuedChangeIsWrittenBeforeTheSaverStops)
{
    {
        SettingsSaver saver(posted.poster());
        withProfile("A").saveSoon(path);
    }
    EXPECT_EQ(readFile(path), withProfile("A").toJsonText());
}

TEST_F(SettingsSaverTest, WithoutASaverAChangeIsWrittenAtOnce)
{
    ASSERT_EQ(SettingsSaver::active(), nullptr);
    withProfile("A").saveSoon(path);
    EXPECT_EQ(readFile(path), withProfile("A").toJsonText());
}

TEST_F(SettingsSaverTest, AFailedQueuedWriteIsPrintedOnTheCallersThread)
{
    // A directory where the file should be: no write can replace it.
    fs::create_directory(path);
    std::vector<std::string> lines;
    const auto subscription
        = talveron::listenToDiagnostics([&](const std::string &line) { lines.push_back(line); });
    SettingsSaver saver(posted.poster());
    testing::internal::CaptureStdout();
    withProfile("A").saveSoon(path);
    saver.waitUntilWritten();
    EXPECT_TRUE(lines.empty()) << "nothing is printed from the writing thread";
    posted.runAll();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Failed to save settings: ", 0), 0u) << lines[0];
    EXPECT_EQ(printed, lines[0] + "\n");
    EXPECT_TRUE(fs::is_directory(path));
}

} // namespace
