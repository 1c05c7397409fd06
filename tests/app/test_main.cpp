#include "scratch_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // settings.json is relative to the working directory: the window tests get one of their own.
    ScratchDir workDir;
    if (!workDir.valid()) {
        std::perror("talveron app tests: no scratch directory");
        return 1;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workDir.path());

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();

    std::filesystem::current_path(previous);
    return status;
}
