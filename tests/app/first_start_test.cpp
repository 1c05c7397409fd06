#include "scratch_dir.h"
#include "settings/default_settings_text.h"
#include "support/read_file.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Stops the program however the test ends, so no window process outlives it.
class ProgramRun
{
public:
    ~ProgramRun()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

// The real program, started in an empty directory: the settings file must be there with the
// defaults, and the two diagnostics of a first start printed, while the window comes up.
TEST(FirstStartTest, EmptyDirectoryGetsDefaultSettingsAndTheFirstStartDiagnostics)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    const std::string settingsPath = dir.file("settings.json");

    ProgramRun run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.process.setProcessEnvironment(environment);
    run.process.setWorkingDirectory(QString::fromStdString(dir.path()));
    run.process.setProcessChannelMode(QProcess::SeparateChannels);
    run.process.start(QStringLiteral(TALVERON_BINARY), QStringList());
    ASSERT_TRUE(run.process.waitForStarted(10000)) << run.process.errorString().toStdString();

    // Both diagnostics are printed while the window is built, after the settings file is written.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (run.process.state() == QProcess::Running && clock.elapsed() < 60000) {
        run.process.waitForReadyRead(50);
        output += run.process.readAllStandardOutput();
        if (output.count('\n') >= 2 && std::filesystem::exists(settingsPath))
            break;
    }
    // The window is up and the event loop runs: the program does not end by itself.
    EXPECT_FALSE(run.process.waitForFinished(250))
        << "exit code " << run.process.exitCode() << "\n"
        << run.process.readAllStandardError().toStdString();
    output += run.process.readAllStandardOutput();

    const QStringList lines
        = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Failed to load profiles: ")))
        << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), QStringLiteral("Failed to load profiles: ").size());
    EXPECT_EQ(
        lines[1], QLatin1String("Error: Database Import: File does not have a .json extension"));
    EXPECT_EQ(readFile(settingsPath), kDefaultSettingsText);
}

} // namespace
