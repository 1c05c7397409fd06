#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/json_reader.h"
#include "core/number_text.h"
#include "settings/config.h"
#include "ui/settings_panel/elemental_profile_table.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidgetItem>

namespace {

// Copies the text out before building the optional: copying an optional<QString> directly trips
// a false "maybe uninitialized" warning of GCC 12 at -O2.
std::optional<QString> takeFront(std::deque<std::optional<QString>> &answers)
{
    if (answers.empty())
        return std::nullopt;
    const bool answered = answers.front().has_value();
    const QString text = answered ? *answers.front() : QString();
    answers.pop_front();
    if (!answered)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> FakeDialogs::openFileName(
    QWidget *, const QString &title, const QString &directory, const QString &filter)
{
    calls.push_back({ title, filter, directory });
    return takeFront(fileAnswers);
}

std::optional<QString> FakeDialogs::textInput(QWidget *, const QString &title, const QString &label)
{
    calls.push_back({ title, label, QString() });
    return takeFront(textAnswers);
}

bool FakeDialogs::askYesNo(QWidget *, const QString &title, const QString &text)
{
    calls.push_back({ title, text, QString() });
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void FakeDialogs::information(QWidget *, const QString &title, const QString &text, const QString &)
{
    calls.push_back({ title, text, QString() });
}

std::optional<talveron::JsonObject> FakeDialogs::oxideAnalysis(
    QWidget *, const QString &profileName, int currentElements)
{
    calls.push_back(
        { QStringLiteral("oxide analysis"), profileName, QString::number(currentElements) });
    if (oxideAnswers.empty())
        return std::nullopt;
    std::optional<talveron::JsonObject> answer = std::move(oxideAnswers.front());
    oxideAnswers.pop_front();
    return answer;
}

namespace {

// One isotope on the grid radius 10, 10, 20 with Mg and Si rates in `units`.
std::string isotope(const std::string &units, const std::string &mg, const std::string &si)
{
    return R"({"radius": [10, 10, 20], "depthstart": [0, 5, 0], "depthstop": [5, 10, 5],
        "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
        "elementalProductionRate": {
            "Mg": {"units": ")"
        + units + R"(", "productionRate": )" + mg + R"(},
            "Si": {"units": ")"
        + units + R"(", "productionRate": )" + si + R"(}}})";
}

} // namespace

const char *const kRepositoryJson = R"({
  "Default": {"O": 50.0, "Mg": 20.0},
  "H-Chondrite": {"O": 35.0, "Mg": 14, "Si": 17.0, "Fe": 27.0},
  "L-Chondrite": {"O": 37.0, "Mg": 15.0, "Si": 18.5, "Fe": 21.0},
  "CM-Chondrite": {"O": 40.0, "Mg": 11.5},
  "DEFAULT": {"X": 1.0}
})";

void PanelTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));

    const std::string nobleGases = R"({"chondrite": {"22Ne": )"
        + isotope("ccSTP/g/Ma", "[1.0, 2.0, 3.0]", "[0.5, 0.5, 0.5]") + R"(, "21Ne": )"
        + isotope("ccSTP/g/Ma", "[2.0, 2.0, 2.0]", "[1.0, 1.0, 1.0]") + R"(, "38Ar": )"
        + isotope("atoms/g/yr", "[1e13, 1e13, 1e13]", "[0.0, 0.0, 0.0]") + "}}";
    const std::string radionuclides = R"({"chondrite": {"10Be": )"
        + isotope("dpm/kg", "[4.0, 4.0, 4.0]", "[5.0, 5.0, 5.0]") + R"(, "26Al": )"
        + isotope("dpm/kg", "[60.0, 50.0, 40.0]", "[30.0, 30.0, 30.0]") + "}}";
    writeFile("noblegases/db.json", QByteArray::fromStdString(nobleGases));
    writeFile("radionuclides/db.json", QByteArray::fromStdString(radionuclides));
    writeFile("other/rates.json", QByteArray::fromStdString(nobleGases));
    writeFile("profiles.json", kRepositoryJson);

    // The record's first use may have created a settings file; only the panel's writes count.
    talveron::tirel_settings();
    QFile::remove("settings.json");
    useExampleSettings();
}

void PanelTest::useExampleSettings() const
{
    talveron::tirel_settings() = talveron::Settings();
    setSetting("profilePath", path("profiles.json").toStdString());
    setSetting("databasePath", path("noblegases/db.json").toStdString());
}

void PanelTest::TearDown()
{
    m_spy.reset();
    panel.reset();
    session.reset();
    QDir::setCurrent(m_previousDirectory);
}

QString PanelTest::path(const QString &relative) const
{
    return m_dir.filePath(relative);
}

void PanelTest::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void PanelTest::setSetting(const std::string &key, talveron::JsonValue value) const
{
    talveron::tirel_settings().set(key, std::move(value));
}

SettingsPanel &PanelTest::makePanel()
{
    // A panel made again starts from a new session, as a new window's does.
    panel.reset();
    session = std::make_unique<ResultsSession>(m_dir.path());
    panel = std::make_unique<SettingsPanel>(dialogs, talveron::tirel_settings(), *session);
    m_spy = std::make_unique<QSignalSpy>(panel.get(), &SettingsPanel::settings_changed);
    return *panel;
}

bool PanelTest::settingsFileWritten() const
{
    return QFile::exists(path("settings.json"));
}

namespace {

talveron::JsonValue readJson(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return talveron::JsonValue();
    return talveron::parseJson(in.readAll().toStdString()).value;
}

} // namespace

talveron::JsonValue PanelTest::settingsFile() const
{
    return readJson(path("settings.json"));
}

talveron::JsonValue PanelTest::repositoryFile() const
{
    return readJson(path("profiles.json"));
}

std::string PanelTest::profileText(const std::string &name) const
{
    if (!panel || !panel->pipeline().profiles())
        return "<no repository>";
    const talveron::JsonValue *profile = panel->pipeline().profiles()->find(name);
    if (!profile || !profile->isObject())
        return "<no profile>";
    std::string text;
    for (const auto &[element, value] : profile->asObject())
        text += (text.empty() ? "" : " ") + element + "=" + talveron::numberText(value);
    return text;
}

QStringList PanelTest::abundanceTexts() const
{
    QStringList texts;
    for (int row = 0; row < ui(*panel).table->rowCount(); ++row) {
        const QTableWidgetItem *cell = ui(*panel).table->item(row, 1);
        texts.append(cell ? cell->text() : QStringLiteral("<none>"));
    }
    return texts;
}

QStringList PanelTest::selectorItems() const
{
    QStringList items;
    for (int i = 0; i < ui(*panel).profile_selector->count(); ++i)
        items.append(ui(*panel).profile_selector->itemText(i));
    return items;
}

void PanelTest::resetCounts()
{
    if (m_spy)
        m_spy->clear();
    QFile::remove(path("settings.json"));
}
