// The window's results session: each handled change reads the settings record once, and the
// results panel's filter reaches the assembly as a value, without the record being read back.
#include "data/calculation/calculation_inputs.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/results_panel_controls.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/second_measurement_group.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example_window.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTableWidgetItem>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a stretch of the test read from the record and what the session did meanwhile.
class Counts
{
public:
    explicit Counts(const MainWindow &window)
        : m_window(window), m_reads(talveron::recordReads()),
          m_taken(window.results_session().inputs_taken()),
          m_passes(window.settings_panel, &SettingsPanel::settings_changed),
          m_assembled(&window.results_session(), &ResultsSession::results_assembled)
    { }
    std::uint64_t inputsRead() const { return talveron::recordReads().inputs - m_reads.inputs; }
    std::uint64_t filtersRead() const { return talveron::recordReads().filters - m_reads.filters; }
    std::uint64_t taken() const { return m_window.results_session().inputs_taken() - m_taken; }
    std::uint64_t passes() const { return static_cast<std::uint64_t>(m_passes.count()); }
    std::uint64_t assembled() const { return static_cast<std::uint64_t>(m_assembled.count()); }

private:
    const MainWindow &m_window;
    talveron::RecordReads m_reads;
    std::uint64_t m_taken;
    QSignalSpy m_passes;
    QSignalSpy m_assembled;
};

using ResultsSessionTest = WorkedExampleWindowTest;

TEST_F(ResultsSessionTest, EachPassOfTheChangeHandlerReadsTheRecordOnce)
{
    struct Row
    {
        const char *name;
        std::function<void(const SettingsPanelControls &)> change;
    };
    const Row rows[] = {
        { "a measured value typed",
            [](const SettingsPanelControls &c) { type(c.numerical_production_rate, "2.5"); } },
        { "the reference isotope picked",
            [](const SettingsPanelControls &c) { pick(c.dropdown_isotopeA, "21Ne"); } },
        { "an abundance edited in the composition table",
            [](const SettingsPanelControls &c) { c.table->item(0, 1)->setText("2"); } },
        // Its passes nest while the power selectors are set to 0.
        { "a ratio asked for", [](const SettingsPanelControls &c) { c.checkbox_ratio->click(); } },
        { "the ratio given up", [](const SettingsPanelControls &c) { c.checkbox_ratio->click(); } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Counts counts(*window);
        row.change(SettingsPanelControls(window->settings_panel));
        ASSERT_GE(counts.passes(), 1u) << "the change was handled";
        EXPECT_EQ(counts.inputsRead(), counts.passes());
        // The filter is read with the inputs, never again by the results panel or its views.
        EXPECT_EQ(counts.filtersRead(), counts.passes());
        EXPECT_EQ(counts.taken(), counts.passes());
        EXPECT_EQ(counts.assembled(), counts.passes());
    }
}

TEST_F(ResultsSessionTest, AFilterEditReachesTheAssemblyAsAValue)
{
    // With a second measurement the limits decide which rows fit both, so a limit typed in the
    // filter bar assembles the results again.
    ExposureGroup *exposure = SettingsPanelControls(window->settings_panel).exposure_group;
    exposure->set_folded(false);
    type(ui(*exposure).numerical_measured_sigma, "0.5");
    SecondMeasurementGroup *group
        = SettingsPanelControls(window->settings_panel).second_measurement_group;
    group->set_folded(false);
    pick(ui(*group).dropdown_isotopeA, "21Ne");
    type(ui(*group).numerical_value, "1.2");
    pick(ui(*group).dropdown_scaling, "-9");
    type(ui(*group).numerical_sigma, "0.3");

    const ResultsPanelControls results(window->right_panel);
    ASSERT_FALSE(results.joint_fit_summary->text().isEmpty());
    const Counts counts(*window);
    results.maxPercent_input->setText(QStringLiteral("30"));
    EXPECT_GE(counts.assembled(), 1u);
    EXPECT_EQ(counts.passes(), 0u);
    EXPECT_EQ(counts.inputsRead(), 0u);
    EXPECT_EQ(counts.filtersRead(), 0u);
    ASSERT_TRUE(window->results_session().inputs().filter.maximumPercent.has_value());
    EXPECT_EQ(*window->results_session().inputs().filter.maximumPercent, 30.0);
    EXPECT_EQ(window->right_panel->filter().maximumPercent, 30.0);
}

} // namespace
