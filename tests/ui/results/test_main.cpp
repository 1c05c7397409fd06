#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The settings record reads (and on first use writes) settings.json in the working
    // directory: give the tests one of their own.
    QTemporaryDir workDir;
    if (!workDir.isValid()) {
        std::perror("results tests: no scratch directory");
        return 1;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workDir.path());

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();

    QDir::setCurrent(previous);
    return status;
}
