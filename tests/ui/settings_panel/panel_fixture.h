#pragma once

#include "core/json_value.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/settings_panel.h"

#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Answers every dialog at once from queued answers and records what was asked.
class FakeDialogs : public Dialogs
{
public:
    struct Call
    {
        QString title;
        QString text; // label, question or filter
        QString directory;
    };

    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<talveron::JsonObject>> oxideAnswers;
    std::vector<Call> calls;

    std::optional<QString> openFileName(
        QWidget *, const QString &title, const QString &directory, const QString &filter) override;
    std::optional<QString> textInput(
        QWidget *, const QString &title, const QString &label) override;
    bool askYesNo(QWidget *, const QString &title, const QString &text) override;
    void information(
        QWidget *, const QString &title, const QString &text, const QString &) override;
    // Records the profile name as text and its element count as directory.
    std::optional<talveron::JsonObject> oxideAnalysis(
        QWidget *, const QString &profileName, int currentElements) override;
};

// A panel in a temporary working directory with small example files:
//   noblegases/db.json     isotopes 22Ne, 21Ne, 38Ar on a three-row grid
//   radionuclides/db.json  isotopes 10Be, 26Al
//   other/rates.json       the noble-gas content under a path without a type word
//   profiles.json          Default, H-Chondrite, L-Chondrite, CM-Chondrite, DEFAULT
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &content) const;
    // Sets a settings field before the panel is built.
    void setSetting(const std::string &key, talveron::JsonValue value) const;
    // Default settings naming the example repository and the noble-gas database.
    void useExampleSettings() const;
    // Builds the panel and starts counting its settings_changed signals.
    SettingsPanel &makePanel();

    bool settingsFileWritten() const;
    talveron::JsonValue settingsFile() const;
    talveron::JsonValue repositoryFile() const;
    // Element names and values of one profile in memory, "O=35.0 Mg=14 ...".
    std::string profileText(const std::string &name) const;
    QStringList abundanceTexts() const;
    QStringList selectorItems() const;
    int emitted() const { return m_spy ? static_cast<int>(m_spy->count()) : 0; }
    void resetCounts();

    FakeDialogs dialogs;
    // Where the panel loads its files and hands its inputs; made with the panel, outlives it.
    std::unique_ptr<ResultsSession> session;
    std::unique_ptr<SettingsPanel> panel;

private:
    QTemporaryDir m_dir;
    QString m_previousDirectory;
    std::unique_ptr<QSignalSpy> m_spy;
};

extern const char *const kRepositoryJson;
