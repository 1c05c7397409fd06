#include "app/command_line.h"
#include "scratch_dir.h"
#include "settings/default_settings_text.h"
#include "support/read_file.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsTheProgramsOwnOptionsAndLeavesTheRestToQt)
{
    struct Row
    {
        const char *name;
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> settingsFile;
    };
    const std::vector<Row> rows = {
        { "no arguments", { "talveron" }, Action::Run, std::nullopt },
        { "version", { "talveron", "--version" }, Action::ShowVersion, std::nullopt },
        { "help", { "talveron", "--help" }, Action::ShowHelp, std::nullopt },
        { "short help", { "talveron", "-h" }, Action::ShowHelp, std::nullopt },
        { "settings as two words", { "talveron", "--settings", "other.json" }, Action::Run,
            "other.json" },
        { "settings with equals sign", { "talveron", "--settings=/tmp/a b.json" }, Action::Run,
            "/tmp/a b.json" },
        { "the last settings option wins", { "talveron", "--settings", "a", "--settings=b" },
            Action::Run, "b" },
        { "a settings value that looks like an option", { "talveron", "--settings", "--version" },
            Action::Run, "--version" },
        { "Qt options pass", { "talveron", "-platform", "offscreen", "-style", "Fusion" },
            Action::Run, std::nullopt },
        { "version after a Qt option", { "talveron", "-reverse", "--version" }, Action::ShowVersion,
            std::nullopt },
        { "settings without a file", { "talveron", "--settings" }, Action::Fail, std::nullopt },
        { "settings with an empty file", { "talveron", "--settings=" }, Action::Fail,
            std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine parsed = CommandLine::parse(row.arguments);
        EXPECT_EQ(parsed.action, row.action);
        EXPECT_EQ(parsed.settingsFile, row.settingsFile);
        EXPECT_EQ(parsed.error.empty(), row.action != Action::Fail) << parsed.error;
    }
}

TEST(CommandLineTest, UnknownArgumentsAreThoseNoOneTook)
{
    EXPECT_TRUE(CommandLine::unknownArguments({ "talveron" }).empty());
    EXPECT_TRUE(
        CommandLine::unknownArguments({ "talveron", "--settings", "x.json", "--settings=y" })
            .empty());
    EXPECT_EQ(CommandLine::unknownArguments({ "talveron", "--setings", "x.json" }),
        (std::vector<std::string> { "--setings", "x.json" }));
}

struct ProgramResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The real program with no usable display: an option that answers without a window must answer
// before the application object would fail to find one.
ProgramResult runProgram(const QStringList &arguments, const std::string &workingDirectory)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(workingDirectory));
    process.start(QStringLiteral(TALVERON_BINARY), arguments);
    ProgramResult run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(CommandLineTest, VersionHelpAndMistakesAnswerWithoutADisplayOrASettingsFile)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    struct Row
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        std::string outStart;
        std::string errStart;
    };
    const std::vector<Row> rows = {
        { "version", { "--version" }, 0, std::string("talveron ") + TALVERON_VERSION_TEXT + "\n",
            "" },
        { "help", { "--help" }, 0, "Usage: talveron [--settings FILE]", "" },
        { "help wins over a settings file", { "--settings", "x.json", "-h" }, 0, "Usage: talveron",
            "" },
        { "settings without a file", { "--settings" }, 2, "",
            "talveron: option '--settings' needs a file name\n" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramResult run = runProgram(row.arguments, dir.path());
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out.substr(0, row.outStart.size()), row.outStart) << run.out;
        EXPECT_EQ(run.err.substr(0, row.errStart.size()), row.errStart) << run.err;
        if (row.errStart.empty()) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("settings.json")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.json")));
    }
    EXPECT_EQ(runProgram({ "--version" }, dir.path()).out, CommandLine::versionText());
}

// --settings names the file that is read and written; settings.json is left alone.
TEST(CommandLineTest, SettingsOptionReadsAndWritesTheNamedFile)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    std::filesystem::create_directories(dir.file("elsewhere"));
    const std::string named = dir.file("elsewhere/mine.json");

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(dir.path()));
    process.start(QStringLiteral(TALVERON_BINARY),
        { QStringLiteral("--settings"), QStringLiteral("elsewhere/mine.json") });
    ASSERT_TRUE(process.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (!std::filesystem::exists(named) && clock.elapsed() < 30000)
        process.waitForFinished(50);
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_EQ(readFile(named), kDefaultSettingsText);
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.json")));
}

} // namespace
