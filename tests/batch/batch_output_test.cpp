// What the tool writes for evaluated samples: the summary, the long form, progress and digests.
#include "batch/all_rows_writer.h"
#include "batch/csv_fields.h"
#include "batch/progress_reporter.h"
#include "batch/run_setup.h"
#include "batch/sample_evaluator.h"
#include "batch/summary_writer.h"
#include "core/number_text.h"
#include "provenance/file_digest.h"
#include "provenance/provenance.h"

#include "batch/sample_parts.h"
#include "data/data_test_support.h"
#include "data/worked_example_database.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <tuple>

namespace talveron::batch {
namespace {

using namespace testing_support;
using sample_parts::setPercentSigma;

class WorkedExample : public testing::Test
{
protected:
    void SetUp() override
    {
        writeBytes(dir.file("noblegases.json"), worked_example::kDatabase);
        settings.set("databasePath", JsonValue(dir.file("noblegases.json")));
        ASSERT_EQ(pipeline.loadDatabase(settings), DatabaseLoadResult::Stage::Loaded);
    }

    static Sample sample(const char *quantity, double value, std::int64_t power)
    {
        Sample sample;
        sample.name = "S";
        const std::string text = quantity;
        sample.inputs.isotopeA = text.substr(0, text.find('/'));
        if (text.find('/') != std::string::npos)
            sample.inputs.isotopeB = text.substr(text.find('/') + 1);
        sample.inputs.measured.value = value;
        sample.inputs.measured.scaling = static_cast<double>(power);
        sample.composition.set("Fe", JsonValue(1.0));
        return sample;
    }

    // The run's inputs with its limits, which the assembly judges the fit by, as the tool sets
    // them.
    CalculationInputs runInputs(double maxPercent, std::optional<double> maxSigma = std::nullopt)
    {
        CalculationInputs inputs = CalculationInputs::fromSettings(settings);
        setRunLimits(inputs, maxSigma, maxPercent);
        return inputs;
    }

    TempDir dir;
    Settings settings;
    CalculationPipeline pipeline { "/" };
};

TEST_F(WorkedExample, SummaryGivesTheBestRowAndTheRowsWithinTheMaximum)
{
    struct Case
    {
        const char *name;
        const char *quantity;
        double value;
        std::int64_t power;
        double maxPercent;
        const char *line;
    };
    // Percent differences: 0, 25 and 50 for 22Ne measured as 2e-9; 7.41, 4.17 and 0 for the ratio
    // measured as 1.2.
    const Case cases[] = {
        { "absolute, two rows within", "22Ne", 2, -9, 30,
            "S,22Ne,10^9*ccSTP/g/Ma,2,5.0,0.0,2.0,2,0,0.00,2,5.0,5.0,0.0,5.0,cm,cm,\n" },
        { "the bound is inclusive", "22Ne", 2, -9, 25,
            "S,22Ne,10^9*ccSTP/g/Ma,2,5.0,0.0,2.0,2,0,0.00,2,5.0,5.0,0.0,5.0,cm,cm,\n" },
        { "just below the bound", "22Ne", 2, -9, 24.99,
            "S,22Ne,10^9*ccSTP/g/Ma,2,5.0,0.0,2.0,2,0,0.00,1,5.0,5.0,0.0,2.0,cm,cm,\n" },
        { "ratio, best row last", "22Ne/21Ne", 1.2, 0, 5,
            "S,22Ne/21Ne,unitless,1.2,10.0,0.0,4.0,1.2,0,0.00,2,5.0,10.0,0.0,5.0,cm,cm,\n" },
        { "measured zero: no row within", "22Ne", 0, 0, 10,
            "S,22Ne,10^9*ccSTP/g/Ma,0,5.0,0.0,2.0,2,-2,inf,0,,,,,cm,cm,\n" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SampleEvaluator evaluator(pipeline, runInputs(row.maxPercent), false);
        const Sample measured = sample(row.quantity, row.value, row.power);
        const std::optional<AssembledResults> results = evaluator.evaluate(measured);
        ASSERT_TRUE(results);
        EXPECT_EQ(SummaryWriter(row.maxPercent)
                      .line(measured, evaluator.inputsFor(measured), *results, { "cm", "cm" }),
            row.line);
    }
}

TEST_F(WorkedExample, SummaryEndsWithTheCompositionWarnings)
{
    struct Case
    {
        const char *name;
        JsonObject composition;
        const char *last; // the warnings field as written
    };
    JsonObject complete;
    complete.set("Fe", JsonValue(100.0));
    JsonObject one;
    one.set("Fe", JsonValue(1.0));
    JsonObject withoutFe;
    withoutFe.set("Ni", JsonValue(50.0));
    const Case cases[] = {
        { "none: an empty field", complete, "" },
        { "one, quoted for its comma", one,
            "\"Total 1 %, not 100 \u00b1 2 %: rates are divided by this total\"" },
        { "two, joined by a semicolon", withoutFe,
            "\"Total 50 %, not 100 \u00b1 2 %: rates are divided by this total; No Fe: 22Ne "
            "depends on Fe\"" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SampleEvaluator evaluator(pipeline, runInputs(30), false);
        Sample measured = sample("22Ne", 2, -9);
        measured.composition = row.composition;
        const std::optional<AssembledResults> results = evaluator.evaluate(measured);
        ASSERT_TRUE(results);
        const std::string line = SummaryWriter(30).line(measured, evaluator.inputsFor(measured),
            *results, { "cm", "cm" }, evaluator.warnings(measured));
        const std::string end = std::string(",cm,cm,") + row.last + "\n";
        ASSERT_GE(line.size(), end.size());
        EXPECT_EQ(line.substr(line.size() - end.size()), end);
    }
}

TEST_F(WorkedExample, SummaryGivesRowsWithinSigmaAndTheAgesOfTheRowsThatFit)
{
    struct Case
    {
        const char *name;
        std::function<void(Sample &)> inputs;
        double maxPercent;
        double maxSigma;
        const char *fields; // after the plain summary's
    };
    // 22Ne measured as 2e-9: |Δ| is 0, 0.5 and 1 (x 1e-9); 21Ne's rates 1.8, 1.2 and 2.5 (x 1e-9)
    // give the ages 11.11, 16.67 and 8 Ma for a concentration of 2e-8 ccSTP/g.
    const auto sigmaAndAge = [](double sigma) {
        return [sigma](Sample &s) {
            s.inputs.measured.sigma = sigma;
            s.inputs.ageIsotope = "21Ne";
            s.inputs.concentration.value = 2.0;
            s.inputs.concentration.scaling = -8;
        };
    };
    // From rows_within on: with a σ every range, the best row and the ages come from the rows
    // within K σ; then the profile, the rule, the rows that fit, the solution groups and the age
    // at the best row (no σT without a concentration σ or model uncertainty).
    const Case cases[] = {
        { "within 3 σ: two rows and their ages", sigmaAndAge(0.2), 10, 3,
            "2,5.0,5.0,0.0,5.0,cm,cm,2,21Ne,11.11,16.67,Ma,own composition,sigma,2,1,11.11," },
        { "within 2 σ: one row", sigmaAndAge(0.2), 10, 2,
            "1,5.0,5.0,0.0,2.0,cm,cm,1,21Ne,11.11,11.11,Ma,own composition,sigma,1,1,11.11," },
        { "the σ bound is inclusive", sigmaAndAge(0.2), 10, 2.5,
            "2,5.0,5.0,0.0,5.0,cm,cm,2,21Ne,11.11,16.67,Ma,own composition,sigma,2,1,11.11," },
        { "no row within: no ranges, the closest row still named",
            [&sigmaAndAge](Sample &s) {
                sigmaAndAge(0.01)(s);
                s.inputs.measured.value = 2.2;
            },
            100, 2, "0,,,,,cm,cm,0,21Ne,,,Ma,own composition,sigma,0,0,11.11," },
        { "no σ: the rows within the percent limit",
            [](Sample &s) {
                s.inputs.ageIsotope = "21Ne";
                s.inputs.concentration.value = 2.0;
                s.inputs.concentration.scaling = -8;
            },
            30, 2,
            "2,5.0,5.0,0.0,5.0,cm,cm,,21Ne,11.11,16.67,Ma,own composition,percent,2,1,11.11," },
        { "model uncertainty alone: no age",
            [](Sample &s) { s.inputs.modelUncertaintyPercent = 50; }, 10, 2,
            "3,5.0,10.0,0.0,5.0,cm,cm,3,,,,,own composition,sigma,3,1,," },
        { "σ in percent of the measured value",
            [](Sample &s) { setPercentSigma(s.inputs.measured, 10); }, 10, 3,
            "2,5.0,5.0,0.0,5.0,cm,cm,2,,,,,own composition,sigma,2,1,," },
        { "no inputs: the percent rule", [](Sample &) {}, 10, 2,
            "1,5.0,5.0,0.0,2.0,cm,cm,,,,,,own composition,percent,1,1,," },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SampleEvaluator evaluator(pipeline, runInputs(row.maxPercent, row.maxSigma), false);
        Sample measured = sample("22Ne", 2, -9);
        row.inputs(measured);
        const std::optional<AssembledResults> results = evaluator.evaluate(measured);
        ASSERT_TRUE(results);
        const CalculationInputs sampleSettings = evaluator.inputsFor(measured);
        const std::string line = SummaryWriter(row.maxPercent, row.maxSigma)
                                     .line(measured, sampleSettings, *results, { "cm", "cm" });
        const std::vector<std::string> fields
            = splitCsvLine(line.substr(0, line.size() - 1)).fields;
        ASSERT_GE(fields.size(), 10u);
        std::string tail;
        for (std::size_t f = 10; f < fields.size(); ++f)
            tail += (f == 10 ? "" : ",") + fields[f];
        EXPECT_EQ(tail, std::string(row.fields) + ",") << line;
    }

    EXPECT_EQ(SummaryWriter(10).header(),
        "sample,quantity,units,measured,radius,depth_start,depth_stop,calculated,difference,"
        "percent_difference,rows_within,radius_min,radius_max,depth_min,depth_max,radius_units,"
        "depth_units,warnings\n");
    EXPECT_EQ(SummaryWriter(10, 2).header(),
        "sample,quantity,units,measured,radius,depth_start,depth_stop,calculated,difference,"
        "percent_difference,rows_within,radius_min,radius_max,depth_min,depth_max,radius_units,"
        "depth_units,rows_within_sigma,age_isotope,age_min,age_max,age_units,profile,fit_rule,"
        "rows_fit,solutions,age_best,age_best_sigma,warnings\n");
}

TEST_F(WorkedExample, SummaryGivesTheRowsThatFitBoth)
{
    struct Case
    {
        const char *name;
        std::function<void(Sample &)> inputs;
        double maxPercent;
        const char *fields; // after the plain summary's
    };
    // 22Ne measured as 2e-9 with σ 0.5: |Δ|/σ 0, 1 and 2, percent 0, 25 and 50. 21Ne's rates
    // 1.8, 1.2 and 2.5, the ratio's 1.111, 1.25 and 1.2 (rows at radius 5, 5, 10 and depth 0-2,
    // 2-5, 0-4).
    const auto second21 = [](double value, double sigma) {
        return [value, sigma](Sample &s) {
            s.inputs.measured.sigma = 0.5;
            s.inputs.secondIsotopeA = "21Ne";
            s.inputs.second.value = value;
            s.inputs.second.scaling = -9;
            s.inputs.second.sigma = sigma;
        };
    };
    const Case cases[] = {
        { "two rows fit both", second21(1.2, 0.3), 10, "2,5.0,5.0,0.0,5.0" },
        { "no row fits the second", second21(9, 0.1), 10, "0,,,," },
        { "first without σ: the rows within the percent limit",
            [&second21](Sample &s) {
                second21(1.2, 0.3)(s);
                s.inputs.measured.sigma.reset();
            },
            30, "2,5.0,5.0,0.0,5.0" },
        { "first without σ, a tighter percent limit",
            [&second21](Sample &s) {
                second21(1.2, 0.3)(s);
                s.inputs.measured.sigma.reset();
            },
            10, "1,5.0,5.0,0.0,2.0" },
        { "second as a ratio",
            [](Sample &s) {
                s.inputs.measured.sigma = 0.5;
                s.inputs.secondIsotopeA = "22Ne";
                s.inputs.secondIsotopeB = "21Ne";
                s.inputs.second.value = 1.25;
                s.inputs.second.sigma = 0.01;
            },
            10, "1,5.0,5.0,2.0,5.0" },
        { "second in other units, σ in percent",
            [](Sample &s) {
                s.inputs.measured.sigma = 0.5;
                s.inputs.secondIsotopeA = "21Ne";
                s.inputs.second.value = 3.2232;
                s.inputs.second.scaling = 4;
                s.inputs.second.units = "atoms/g/yr";
                setPercentSigma(s.inputs.second, 25);
            },
            10, "2,5.0,5.0,0.0,5.0" },
        { "a sample without a second measurement", [](Sample &) {}, 10, ",,,," },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The run puts its limits where the joint fit reads them.
        settings.set("filter_maximumSigma", JsonValue(2.0));
        settings.set("filter_maximumPercent", JsonValue(row.maxPercent));
        SampleEvaluator evaluator(pipeline, CalculationInputs::fromSettings(settings), false);
        Sample measured = sample("22Ne", 2, -9);
        row.inputs(measured);
        const std::optional<AssembledResults> results = evaluator.evaluate(measured);
        ASSERT_TRUE(results);
        const CalculationInputs sampleSettings = evaluator.inputsFor(measured);
        const std::string line = SummaryWriter(row.maxPercent, std::nullopt, true)
                                     .line(measured, sampleSettings, *results, { "cm", "cm" });
        const std::vector<std::string> fields
            = splitCsvLine(line.substr(0, line.size() - 1)).fields;
        ASSERT_EQ(fields.size(), 29u) << line;
        // The joint-fit fields, after the plain summary's.
        std::string joint;
        for (std::size_t f = 17; f < 22; ++f)
            joint += (f == 17 ? "" : ",") + fields[f];
        EXPECT_EQ(joint, row.fields) << line;
        if (measured.hasSecond()) {
            // A joint fit: every range comes from the rows that fit both.
            EXPECT_EQ(fields[23], "both") << line;
            for (std::size_t f = 0; f < 5; ++f)
                EXPECT_EQ(fields[10 + f], fields[17 + f]) << line;
        }
    }

    EXPECT_EQ(SummaryWriter(10, 2, true).header(),
        "sample,quantity,units,measured,radius,depth_start,depth_stop,calculated,difference,"
        "percent_difference,rows_within,radius_min,radius_max,depth_min,depth_max,radius_units,"
        "depth_units,rows_within_sigma,age_isotope,age_min,age_max,age_units,rows_fit_both,"
        "fit_radius_min,fit_radius_max,fit_depth_min,fit_depth_max,profile,fit_rule,rows_fit,"
        "solutions,age_best,age_best_sigma,warnings\n");
}

TEST_F(WorkedExample, AllRowsCarryTheUncertaintyAndAgeColumns)
{
    SampleEvaluator evaluator(pipeline, CalculationInputs::fromSettings(settings), true);
    Sample measured = sample("22Ne", 2, -9);
    measured.inputs.measured.sigma = 0.2;
    measured.inputs.ageIsotope = "21Ne";
    measured.inputs.concentration.value = 2.0;
    measured.inputs.concentration.scaling = -8;
    setPercentSigma(measured.inputs.concentration, 10);
    const std::optional<AssembledResults> results = evaluator.evaluate(measured);
    ASSERT_TRUE(results);
    AllRowsWriter writer;
    writer.include(*results);
    EXPECT_EQ(writer.header() + writer.lines(measured, *results),
        "Sample,Radius (cm),Depth start (cm),Depth stop (cm),"
        "22Ne Production rate [10^9*ccSTP/g/Ma],Δ(meas-calc) [10^9*ccSTP/g/Ma],|% difference|,"
        "|Δ|/σ,T(21Ne) (Ma),σT (Ma),22Ne [10^9*ccSTP/g/Ma],21Ne [10^9*ccSTP/g/Ma]\n"
        // T and σT rounded together: σT to two digits, T to its decimal place.
        "S,5.0,0.0,2.0,2,0,0.00,0.00,11.1,1.1,2,1.8\n"
        "S,5.0,2.0,5.0,1.5,0.5,25.00,2.50,16.7,1.7,1.5,1.2\n"
        "S,10.0,0.0,4.0,3,-1,50.00,5.00,8.00,0.80,3,2.5\n");

    // In a run judged by σ a last column marks the rows within 2σ with their solution.
    const SummaryWriter summary(10, 2.0);
    const FitJudgement *fit = summary.fit(results->table);
    ASSERT_TRUE(fit);
    AllRowsWriter marking(summary.judgesBySigma());
    marking.include(*results);
    const std::string text = marking.header() + marking.lines(measured, *results, fit);
    EXPECT_EQ(text.substr(0, text.find('\n')),
        "Sample,Radius (cm),Depth start (cm),Depth stop (cm),"
        "22Ne Production rate [10^9*ccSTP/g/Ma],Δ(meas-calc) [10^9*ccSTP/g/Ma],|% difference|,"
        "|Δ|/σ,T(21Ne) (Ma),σT (Ma),22Ne [10^9*ccSTP/g/Ma],21Ne [10^9*ccSTP/g/Ma],Solution");
    EXPECT_EQ(text.substr(text.find('\n') + 1),
        "S,5.0,0.0,2.0,2,0,0.00,0.00,11.1,1.1,2,1.8,1\n"
        "S,5.0,2.0,5.0,1.5,0.5,25.00,2.50,16.7,1.7,1.5,1.2,\n"
        "S,10.0,0.0,4.0,3,-1,50.00,5.00,8.00,0.80,3,2.5,\n");
    EXPECT_FALSE(SummaryWriter(10).fit(results->table)) << "a run without σ inputs";
}

TEST_F(WorkedExample, AllRowsFormOneTableWithTheUnionOfTheColumns)
{
    SampleEvaluator evaluator(pipeline, CalculationInputs::fromSettings(settings), true);
    AllRowsWriter writer;
    const std::tuple<const char *, double, int> measured[]
        = { { "22Ne", 2.0, -9 }, { "22Ne", 2.0, -9 }, { "22Ne/21Ne", 1.2, 0 } };
    std::vector<AssembledResults> results;
    for (const auto &[quantity, value, power] : measured) {
        const std::optional<AssembledResults> one
            = evaluator.evaluate(sample(quantity, value, power));
        ASSERT_TRUE(one);
        writer.include(*one);
        results.push_back(*one);
    }
    std::string text = writer.header();
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto &[quantity, value, power] = measured[i];
        text += writer.lines(sample(quantity, value, power), results[i]);
    }
    // One header: the rate's columns, then those only the ratio has; a sample leaves the
    // columns it does not have empty.
    EXPECT_EQ(text,
        "Sample,Radius (cm),Depth start (cm),Depth stop (cm),"
        "22Ne Production rate [10^9*ccSTP/g/Ma],Δ(meas-calc) [10^9*ccSTP/g/Ma],|% difference|,"
        "22Ne [10^9*ccSTP/g/Ma],21Ne [10^9*ccSTP/g/Ma],22Ne/21Ne,Δ(meas-calc),"
        "22Ne [ccSTP/g/Ma],21Ne [ccSTP/g/Ma]\n"
        "S,5.0,0.0,2.0,2,0,0.00,2,1.8,,,,\n"
        "S,5.0,2.0,5.0,1.5,0.5,25.00,1.5,1.2,,,,\n"
        "S,10.0,0.0,4.0,3,-1,50.00,3,2.5,,,,\n"
        "S,5.0,0.0,2.0,2,0,0.00,2,1.8,,,,\n"
        "S,5.0,2.0,5.0,1.5,0.5,25.00,1.5,1.2,,,,\n"
        "S,10.0,0.0,4.0,3,-1,50.00,3,2.5,,,,\n"
        "S,5.0,0.0,2.0,,,7.41,,,1.1111,0.088889,2e-09,1.8e-09\n"
        "S,5.0,2.0,5.0,,,4.17,,,1.25,-0.05,1.5e-09,1.2e-09\n"
        "S,10.0,0.0,4.0,,,0.00,,,1.2,0,3e-09,2.5e-09\n");
}

// With the run's units, a ratio sample's rates (its own table unscaled) join the rate sample's
// columns in the run's power of ten: one column per isotope, never two 10^9 apart.
TEST_F(WorkedExample, AllRowsWriteEachIsotopeRateInOneColumnOfTheRunsUnits)
{
    const CalculationInputs runInputs = CalculationInputs::fromSettings(settings);
    SampleEvaluator evaluator(pipeline, runInputs, true);
    AllRowsWriter writer(
        false, AllRowsWriter::RunRates { runInputs.scaledUnits(), runInputs.tableScale() });
    const Sample samples[] = { sample("22Ne", 2.0, -9), sample("22Ne/21Ne", 1.2, 0) };
    std::vector<AssembledResults> results;
    for (const Sample &one : samples) {
        const std::optional<AssembledResults> assembled = evaluator.evaluate(one);
        ASSERT_TRUE(assembled);
        writer.include(*assembled);
        results.push_back(*assembled);
    }
    std::string text = writer.header();
    for (std::size_t i = 0; i < results.size(); ++i)
        text += writer.lines(samples[i], results[i]);
    EXPECT_EQ(text,
        "Sample,Radius (cm),Depth start (cm),Depth stop (cm),"
        "22Ne Production rate [10^9*ccSTP/g/Ma],Δ(meas-calc) [10^9*ccSTP/g/Ma],|% difference|,"
        "22Ne [10^9*ccSTP/g/Ma],21Ne [10^9*ccSTP/g/Ma],22Ne/21Ne,Δ(meas-calc)\n"
        "S,5.0,0.0,2.0,2,0,0.00,2,1.8,,\n"
        "S,5.0,2.0,5.0,1.5,0.5,25.00,1.5,1.2,,\n"
        "S,10.0,0.0,4.0,3,-1,50.00,3,2.5,,\n"
        // The ratio's own columns stay as its table shows them.
        "S,5.0,0.0,2.0,,,7.41,2,1.8,1.1111,0.088889\n"
        "S,5.0,2.0,5.0,,,4.17,1.5,1.2,1.25,-0.05\n"
        "S,10.0,0.0,4.0,,,0.00,3,2.5,1.2,0\n");
}

// A table export records the density and the depths in g/cm² once they are set, never before.
TEST(ExportProvenanceTest, RecordsTheDensityOnlyOnceGiven)
{
    Settings settings;
    const auto header = [&settings] {
        return exportProvenance(
            { "Talveron 1.0", &settings, "/nowhere/db.json", nullptr, "all", {} });
    };
    const std::string plain = header();
    EXPECT_EQ(plain.find("density"), std::string::npos);
    settings.set("depthsInGramsPerCm2", JsonValue(true));
    EXPECT_EQ(header(), plain) << "depths in g/cm² need a density";
    settings.set("meteoroidDensity", JsonValue(0));
    EXPECT_EQ(header(), plain) << "a hand-edited 0 is no density";
    settings.set("meteoroidDensity", JsonValue(3.5));
    const std::string dense = header();
    EXPECT_NE(dense.find("\n# density g/cm³: 3.5\n# depths: also in g/cm²\n# filters: "),
        std::string::npos)
        << dense;
}

TEST(ProgressReporterTest, StaysQuietForASecondThenReportsInTheStreamsForm)
{
    struct Case
    {
        const char *name;
        bool terminal;
        std::vector<std::pair<double, std::size_t>> steps; // clock, samples done
        const char *shown;
    };
    const Case cases[] = {
        { "a short run shows nothing", true, { { 0.5, 50 }, { 0.9, 100 } }, "" },
        { "a log gets a line a second and the total", false,
            { { 1.5, 10 }, { 1.7, 20 }, { 2.6, 50 } },
            "talveron-batch: 10 of 100 samples\ntalveron-batch: 50 of 100 samples\n"
            "talveron-batch: 100 of 100 samples\n" },
        { "a terminal gets a bar redrawn in place", true, { { 1.2, 30 }, { 1.25, 40 } },
            "\r[#########                     ] 30 of 100 samples"
            "\r[##############################] 100 of 100 samples\n" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        double now = 0.0;
        std::ostringstream out;
        ProgressReporter progress(out, row.terminal, 100, [&now] { return now; });
        for (const auto &[time, done] : row.steps) {
            now = time;
            progress.advance(done);
        }
        progress.finish();
        EXPECT_EQ(out.str(), row.shown);
    }
}

TEST(FileDigestTest, GivesTheSha256OfBytesAndFiles)
{
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TempDir dir;
    writeBytes(dir.file("abc.json"), "abc");
    EXPECT_EQ(sha256OfFile(dir.file("abc.json")), sha256Hex("abc"));
    EXPECT_FALSE(sha256OfFile(dir.file("missing.json")));
}

} // namespace
} // namespace talveron::batch

namespace talveron::batch {
namespace {

// A table export names the concordance concentrations once they are given, and only then.
TEST(ExportProvenanceTest, NamesTheConcordanceConcentrationsOnceGiven)
{
    Settings settings;
    ExportInputs inputs { "talveron", &settings, "/nowhere/noblegases.json", nullptr, "all", {} };
    EXPECT_EQ(exportProvenance(inputs).find("concordance"), std::string::npos);
    settings.set("ageConcordance_3He_value", JsonValue(1.6));
    settings.set("ageConcordance_3He_scaling", JsonValue(-7));
    settings.set("ageConcordance_3He_sigma", JsonValue(0.1));
    settings.set("ageConcordance_38Ar_value", JsonValue(4.0));
    settings.set("ageConcordance_38Ar_scaling", JsonValue(-9));
    EXPECT_NE(exportProvenance(inputs).find(
                  "# concordance: 3He 1.6 × 10^-7 ccSTP/g ± 0.1, 38Ar 4.0 × 10^-9 ccSTP/g\n"),
        std::string::npos)
        << exportProvenance(inputs);
}

} // namespace
} // namespace talveron::batch
