#include "app/main_window.h"
#include "app/message_log.h"
#include "app/messages_dialog.h"
#include "core/diagnostics.h"
#include "recording_dialogs.h"
#include "settings/config.h"
#include "ui/settings_panel/settings_panel.h"
#include "worked_example.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// "hh:mm:ss  {text}"
QRegularExpression timedLine(const QString &text)
{
    return QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  ")
        + QRegularExpression::escape(text) + QStringLiteral("$"));
}

TEST(MessageLogTest, KeepsEveryPrintedLineWithItsTimeAndStopsWhenGone)
{
    std::ostringstream printed;
    std::streambuf *previous = std::cout.rdbuf(printed.rdbuf());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        MessageLog log;
        talveron::printDiagnostic("Migrating from version 0 to 1");
        talveron::printDiagnostic("Failed to save settings: Permission denied");
        ASSERT_EQ(log.entries().size(), 2);
        EXPECT_EQ(log.entries()[0].text, "Migrating from version 0 to 1");
        EXPECT_EQ(log.entries()[1].text, "Failed to save settings: Permission denied");
        EXPECT_GE(log.entries()[0].time, before);
        EXPECT_LE(log.entries()[1].time, QDateTime::currentDateTime());
        EXPECT_TRUE(timedLine("Migrating from version 0 to 1")
                        .match(MessageLog::lineFor(log.entries()[0]))
                        .hasMatch());
    }
    talveron::printDiagnostic("after the log is gone");
    std::cout.rdbuf(previous);
    // The printed lines stay exactly as they were.
    EXPECT_EQ(printed.str(),
        "Migrating from version 0 to 1\nFailed to save settings: Permission denied\n"
        "after the log is gone\n");
}

class MessagesInWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        talveron::tirel_settings() = talveron::Settings();
        std::filesystem::remove(talveron::SETTINGS_FILE);
    }
    void TearDown() override
    {
        window.reset();
        std::error_code ec;
        std::filesystem::permissions(talveron::SETTINGS_FILE, std::filesystem::perms::owner_write,
            std::filesystem::perm_options::add, ec);
        std::filesystem::remove(talveron::SETTINGS_FILE, ec);
    }

    QString statusText() const { return window->status_message->text(); }

    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Lines printed before the window existed (the settings load) and while it runs both show: the
// latest in the status bar, all of them in Help > Messages, which follows new ones while open.
TEST_F(MessagesInWindowTest, StatusBarAndMessagesLogShowEveryDiagnostic)
{
    MessageLog log;
    talveron::printDiagnostic("Failed to load settings: Missing a name for object member.");
    window = std::make_unique<MainWindow>(&dialogs, QString(), &log);

    // The default record chooses no files: the panel's two lines follow the early one.
    ASSERT_EQ(log.entries().size(), 3);
    window->button_view_messages->trigger();
    MessagesDialog *dialog = window->messagesDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QStringList shown = dialog->shownText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(timedLine("Failed to load settings: Missing a name for object member.")
                    .match(shown[0])
                    .hasMatch())
        << shown[0].toStdString();
    EXPECT_TRUE(timedLine("Error: Database Import: File does not have a .json extension")
                    .match(shown[2])
                    .hasMatch())
        << shown[2].toStdString();

    // A line is shown as printed, markup-like text and length included, without widening the
    // window.
    QCoreApplication::processEvents(); // pending layout requests
    const int minimumWidth = window->statusBar()->minimumSizeHint().width();
    const std::string longLine
        = "Error: Database Import: File at '<b>" + std::string(3000, 'x') + "</b>' is not readable";
    talveron::printDiagnostic(longLine);
    EXPECT_EQ(window->status_message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(statusText().endsWith(QString::fromStdString(longLine)));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusBar()->minimumSizeHint().width(), minimumWidth);

    talveron::printDiagnostic("Failed to save profiles: No space left on device");
    EXPECT_TRUE(timedLine("Failed to save profiles: No space left on device")
                    .match(statusText())
                    .hasMatch())
        << statusText().toStdString();
    EXPECT_TRUE(dialog->shownText().endsWith("Failed to save profiles: No space left on device"));
}

// A save that fails while the program runs from the desktop is seen in the window.
TEST_F(MessagesInWindowTest, AFailedSettingsSaveShowsInTheStatusBar)
{
    worked_example::choose();
    window = std::make_unique<MainWindow>(&dialogs);
    talveron::tirel_settings().save(talveron::SETTINGS_FILE);
    std::filesystem::permissions(talveron::SETTINGS_FILE,
        std::filesystem::perms::owner_write | std::filesystem::perms::group_write
            | std::filesystem::perms::others_write,
        std::filesystem::perm_options::remove);

    window->settings_panel->handle_settings_changed();
    EXPECT_TRUE(statusText().contains(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  Failed to save settings: .+"))))
        << statusText().toStdString();
}

// A first start with nothing chosen says where to begin instead of the database's complaint.
TEST_F(MessagesInWindowTest, FirstStartWithoutFilesPointsAtBrowseAndTheExamples)
{
    window = std::make_unique<MainWindow>(&dialogs);
    EXPECT_TRUE(statusText().contains(QStringLiteral("Open example data")))
        << statusText().toStdString();
}

} // namespace
