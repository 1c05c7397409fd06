// The real talveron-batch over the shipped examples: exit codes, streams and files.
#include "batch/csv_fields.h"
#include "tool_test.h"

#include "data/data_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

namespace {

using talveron::testing_support::TempDir;
using talveron::testing_support::writeBytes;

const std::string kExamples = TALVERON_EXAMPLES_DIR;
const std::string kNobleGases = kExamples + "/noblegases_chondrite.json";
const std::string kProfiles = kExamples + "/profiles.json";

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that are not provenance comments.
std::vector<std::string> dataLines(const std::string &text)
{
    std::vector<std::string> lines = linesOf(text);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const std::string &line) { return line.rfind('#', 0) == 0; }),
        lines.end());
    return lines;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class BatchBinaryTest : public ToolTest
{
};

TEST_F(BatchBinaryTest, ProcessesTheExampleSuite)
{
    const ToolRun summary
        = run({ kExamples + "/samples.csv", "--database", kNobleGases, "--profiles", kProfiles });
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(summary.err, "");
    const std::vector<std::string> lines = linesOf(summary.out);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# program: talveron-batch 1.0");
    EXPECT_NE(summary.out.find("# database: " + kNobleGases + "\n"), std::string::npos);
    EXPECT_NE(summary.out.find("# database SHA-256: "), std::string::npos);
    EXPECT_NE(summary.out.find("# profiles: " + kProfiles + "\n"), std::string::npos);
    const std::vector<std::string> rows = dataLines(summary.out);
    ASSERT_EQ(rows.size(), 9u) << "a header and eight samples";
    EXPECT_EQ(rows[0].rfind("sample,quantity,units,measured,radius,", 0), 0u);
    EXPECT_EQ(rows[1].rfind("L-01,21Ne,10^9*ccSTP/g/Ma,2.9,", 0), 0u);
    EXPECT_EQ(rows[8].rfind("X-01,21Ne,", 0), 0u);

    // The same run from a settings file, written to a file, without the header.
    const std::string settings = file("settings.json",
        "{\"databasePath\": \"" + kNobleGases + "\", \"profilePath\": \"" + kProfiles + "\"}");
    const ToolRun toFile = run(
        { kExamples + "/samples.csv", "--settings", settings, "--no-header", "-o", "out.csv" });
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFile(dir.file("out.csv")), summary.out.substr(summary.out.find("sample,")));

    // Every row of every sample: 103 grid rows each, under header lines that change with the
    // quantity.
    const ToolRun allRows = run({ kExamples + "/samples.csv", "--database", kNobleGases,
        "--profiles", kProfiles, "--all-rows", "--no-header" });
    EXPECT_EQ(allRows.exitCode, 0);
    const std::vector<std::string> all = linesOf(allRows.out);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                  [](const std::string &line) { return line.rfind("Sample,", 0) != 0; }),
        8 * 103);
}

// The error stream without its progress lines, which a slow run (a loaded machine, a sanitizer
// build) writes once a second and a fast one not at all.
std::string withoutProgress(const std::string &err)
{
    static const std::regex progress("talveron-batch: [0-9]+ of [0-9]+ samples\n");
    return std::regex_replace(err, progress, "");
}

// The samples are worked out on several threads; what is written and said, and in which order,
// is the same as on one, whatever the mode, with rejected lines, comments and quoted line
// breaks among the samples and blocks that end mid-suite.
TEST_F(BatchBinaryTest, ThreadsGiveTheSameBytesAsOne)
{
    // A suite of 1,500 lines repeating an example file's samples.
    const auto suiteOf = [&](const std::string &name) {
        const std::vector<std::string> example = linesOf(readFile(kExamples + "/" + name));
        EXPECT_GT(example.size(), 2u);
        std::string text = example[0] + "\n";
        for (int i = 0; i < 1500; ++i) {
            const std::string &line
                = example[1 + static_cast<std::size_t>(i) % (example.size() - 1)];
            const std::string rest = line.substr(line.find(','));
            if (i % 97 == 5)
                text += "# a comment line\n\n";
            if (i % 211 == 7)
                text += "bad-" + std::to_string(i) + ",21Ne,not a number,,,\n";
            if (i % 301 == 11)
                text += "\"two\nlines " + std::to_string(i) + "\"" + rest + "\n";
            else
                text += "S-" + std::to_string(i) + rest + "\n";
        }
        return file(name, text);
    };
    const std::string plain = suiteOf("samples.csv");
    // Only the samples themselves ask for the σ and age fields here.
    const std::string withAges = suiteOf("samples_exposure.csv");
    struct Case
    {
        const char *name;
        const std::string &samples;
        std::vector<std::string> options;
        bool written; // some results are written
    };
    const Case cases[] = {
        { "summary", plain, {}, true },
        { "groups", plain, { "--groups" }, true },
        { "summary with ages", plain, { "--model-uncertainty", "5", "--max-sigma", "2" }, true },
        { "ages asked for by the samples", withAges, {}, true },
        { "strict: stops at the first bad line", plain, { "--strict" }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string &samples = c.samples;
        // With the header, which names the profiles in the order the samples first use them.
        std::vector<std::string> arguments
            = { samples, "--database", kNobleGases, "--profiles", kProfiles };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        std::vector<std::string> one = arguments;
        one.insert(one.end(), { "--jobs", "1" });
        std::vector<std::string> eight = arguments;
        eight.insert(eight.end(), { "--jobs", "8" });
        const ToolRun alone = run(one);
        const ToolRun together = run(eight);
        EXPECT_EQ(alone.exitCode, 2) << "the bad lines are reported";
        EXPECT_EQ(alone.out.empty(), !c.written);
        EXPECT_EQ(together.exitCode, alone.exitCode);
        EXPECT_TRUE(together.out == alone.out) << "the output differs";
        EXPECT_EQ(withoutProgress(together.err), withoutProgress(alone.err));
    }
    EXPECT_NE(run({ plain, "--database", kNobleGases, "--jobs", "0" }).exitCode, 0)
        << "no thread is no choice";
}

TEST_F(BatchBinaryTest, SummaryWarnsOfIncompleteCompositions)
{
    const ToolRun summary
        = run({ kExamples + "/samples.csv", "--database", kNobleGases, "--profiles", kProfiles });
    ASSERT_EQ(summary.exitCode, 0);
    const std::vector<std::string> plainRows = dataLines(summary.out);
    ASSERT_EQ(plainRows.size(), 9u);
    // X-01 brings its own composition without K, Ti, Cr, Mn and Co, which the example database
    // has 21Ne rates for; the repository's profiles are complete.
    for (const std::string &line : plainRows) {
        const std::vector<std::string> fields = talveron::batch::splitCsvLine(line).fields;
        ASSERT_EQ(fields.size(), 18u) << line;
        EXPECT_EQ(fields.back(),
            fields.front() == "sample"     ? "warnings"
                : fields.front() == "X-01" ? "No K: 21Ne depends on K; No Ti: 21Ne depends on Ti; "
                                             "No Cr: 21Ne depends on Cr; No Mn: 21Ne depends on "
                                             "Mn; No Co: 21Ne depends on Co"
                                           : "")
            << line;
    }
}

TEST_F(BatchBinaryTest, UncertaintyAndAgeFieldsOnlyWhenAsked)
{
    const std::vector<std::string> inputs = { "--database", kNobleGases, "--profiles", kProfiles };
    auto with = [&inputs](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        return arguments;
    };
    const ToolRun plain = run(with({ kExamples + "/samples.csv" }));
    ASSERT_EQ(plain.exitCode, 0);
    for (const char *word : { "sigma", "model uncertainty", "age_" })
        EXPECT_EQ(plain.out.find(word), std::string::npos) << word;
    {
        // Columns of blanks give no input: the same summary as without them.
        const std::string text = readFile(kExamples + "/samples.csv");
        std::string blanks;
        for (std::size_t at = 0, line = 0; at < text.size(); ++line) {
            const std::size_t end = text.find('\n', at);
            blanks += text.substr(at, end - at)
                + (line == 0 ? ",sigma,model_uncertainty_percent" : ",,") + "\n";
            at = end + 1;
        }
        const ToolRun blank = run(with({ file("blank.csv", blanks), "--no-header" }));
        const ToolRun none = run(with({ kExamples + "/samples.csv", "--no-header" }));
        EXPECT_EQ(blank.exitCode, 0) << blank.err;
        EXPECT_EQ(blank.out, none.out);
    }

    struct Case
    {
        const char *name;
        std::vector<std::string> options;
        std::vector<std::string> provenance; // the lines that a plain run lacks
        // Without a σ the samples are still judged by the percent limit: every plain field
        // stays. With one, the best row and the ranges come from |Δ|/σ.
        const char *rule;
    };
    const Case cases[] = {
        { "model uncertainty", { "--model-uncertainty", "5" },
            { "# model uncertainty percent: 5.0" }, "sigma" },
        { "max sigma", { "--max-sigma", "1.5" }, { "# max sigma: 1.5" }, "percent" },
    };
    const std::vector<std::string> plainRows = dataLines(plain.out);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments { kExamples + "/samples.csv" };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ToolRun result = run(with(arguments));
        EXPECT_EQ(result.exitCode, 0);
        std::vector<std::string> added;
        for (const std::string &line : linesOf(result.out))
            if (line.rfind('#', 0) == 0 && plain.out.find(line + "\n") == std::string::npos
                && line.rfind("# compiled on", 0) != 0)
                added.push_back(line);
        EXPECT_EQ(added, row.provenance);
        // Every plain field stays; the new ones follow, before the warnings that stay last.
        const std::vector<std::string> rows = dataLines(result.out);
        ASSERT_EQ(rows.size(), plainRows.size());
        const auto withoutLast
            = [](const std::string &line) { return line.substr(0, line.rfind(',')); };
        EXPECT_EQ(rows[0],
            withoutLast(plainRows[0])
                + ",rows_within_sigma,age_isotope,age_min,age_max,age_units,profile,fit_rule,"
                  "rows_fit,solutions,age_best,age_best_sigma,warnings");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> fields = talveron::batch::splitCsvLine(rows[i]).fields;
            const std::vector<std::string> plainFields
                = talveron::batch::splitCsvLine(plainRows[i]).fields;
            ASSERT_EQ(fields.size(), 29u) << rows[i];
            // A model uncertainty of rates gives a ratio no σ: it is judged by the percent rule,
            // and the line says so.
            const bool ratio = fields[1].find('/') != std::string::npos;
            const std::string rule = ratio ? "percent" : row.rule;
            EXPECT_EQ(fields[23], rule) << rows[i];
            if (ratio && std::string(row.rule) == "sigma") {
                EXPECT_EQ(fields[28].rfind("Give a σ or a model uncertainty to judge by σ.", 0), 0u)
                    << rows[i];
            }
            const std::size_t same = rule == "percent" ? 17 : 4;
            for (std::size_t f = 0; f < same; ++f)
                EXPECT_EQ(fields[f], plainFields[f]) << rows[i];
        }
    }

    // The exposure example: every sample has a σ and a concentration, so each line gives the rows
    // within 2 σ and the range of its 21Ne ages.
    const ToolRun ages = run(with({ kExamples + "/samples_exposure.csv", "--no-header" }));
    EXPECT_EQ(ages.exitCode, 0);
    EXPECT_EQ(ages.err, "");
    const std::vector<std::string> rows = dataLines(ages.out);
    ASSERT_EQ(rows.size(), 6u) << "a header and five samples";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> fields = talveron::batch::splitCsvLine(rows[i]).fields;
        ASSERT_EQ(fields.size(), 29u) << rows[i];
        EXPECT_EQ(fields[28], "") << "complete example profiles give no warning";
        EXPECT_NE(fields[17], "") << rows[i];
        EXPECT_EQ(fields[18], "21Ne");
        EXPECT_LE(std::stod(fields[19]), std::stod(fields[20])) << rows[i];
        EXPECT_EQ(fields[21], "Ma");
        // Every range from the rows within 2σ: as many as rows_within_sigma, and the age at the
        // best row lies within the age range.
        EXPECT_EQ(fields[23], "sigma");
        EXPECT_EQ(fields[10], fields[17]) << rows[i];
        EXPECT_EQ(fields[24], fields[17]) << rows[i];
        EXPECT_GE(std::stoi(fields[25]), 1) << rows[i];
        EXPECT_LE(std::stod(fields[19]), std::stod(fields[26]) + 0.05) << rows[i];
        EXPECT_GE(std::stod(fields[20]), std::stod(fields[26]) - 0.05) << rows[i];
        EXPECT_NE(fields[27], "") << rows[i];
    }
}

// --groups: a line per solution group, so that a sample whose fitting rows form two separate
// regions is reported as two answers.
TEST_F(BatchBinaryTest, GroupsGiveALinePerSolution)
{
    const std::vector<std::string> inputs { "--database", kNobleGases, "--profiles", kProfiles };
    std::vector<std::string> arguments { kExamples + "/samples_exposure.csv", "--groups" };
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const ToolRun groups = run(arguments);
    ASSERT_EQ(groups.exitCode, 0) << groups.err;
    EXPECT_NE(groups.out.find("# output: solution groups\n"), std::string::npos);
    const std::vector<std::string> rows = dataLines(groups.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].rfind("sample,profile,fit_rule,group,rows,radius_min,radius_max,", 0), 0u);
    std::vector<std::string> l11;
    for (const std::string &row : rows)
        if (row.rfind("L-11,", 0) == 0)
            l11.push_back(row);
    ASSERT_EQ(l11.size(), 2u) << groups.out;
    // Small meteoroids near the surface, large ones deep inside; 40 rows in all, as the summary
    // counts them.
    const auto fields
        = [](const std::string &line) { return talveron::batch::splitCsvLine(line).fields; };
    EXPECT_EQ(fields(l11[0])[3], "1");
    EXPECT_EQ(fields(l11[1])[3], "2");
    EXPECT_EQ(std::stoi(fields(l11[0])[4]) + std::stoi(fields(l11[1])[4]), 40);
    EXPECT_LT(std::stod(fields(l11[0])[6]), std::stod(fields(l11[1])[5])) << "radii apart";

    // A file cannot be both the long form and the groups.
    arguments.push_back("--all-rows");
    EXPECT_NE(run(arguments).exitCode, 0);
}

// --all-rows of a run judged by σ ends with Solution: the group each row fits in, as --groups
// numbers them; a plain run has no such column.
TEST_F(BatchBinaryTest, AllRowsMarkTheSolutionOfEachRowWhileTheFitIsJudged)
{
    const std::vector<std::string> inputs { "--database", kNobleGases, "--profiles", kProfiles,
        "--no-header" };
    const auto runOn = [&](const std::string &samples, std::vector<std::string> options) {
        options.insert(options.begin(), kExamples + "/" + samples);
        options.insert(options.end(), inputs.begin(), inputs.end());
        return run(options);
    };
    const auto fields
        = [](const std::string &line) { return talveron::batch::splitCsvLine(line).fields; };

    const ToolRun plain = runOn("samples.csv", { "--all-rows" });
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("Solution"), std::string::npos);

    const ToolRun groups = runOn("samples_exposure.csv", { "--groups" });
    const ToolRun all = runOn("samples_exposure.csv", { "--all-rows" });
    ASSERT_EQ(groups.exitCode, 0) << groups.err;
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> lines = linesOf(all.out);
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> header = fields(lines[0]);
    EXPECT_EQ(header.back(), "Solution");
    // Rows per sample and group, counted in the long form and as --groups reports them.
    std::map<std::pair<std::string, std::string>, int> marked;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = fields(lines[i]);
        ASSERT_EQ(cells.size(), header.size()) << lines[i];
        if (!cells.back().empty())
            ++marked[{ cells.front(), cells.back() }];
    }
    std::map<std::pair<std::string, std::string>, int> reported;
    for (const std::string &line : dataLines(groups.out))
        if (line.rfind("sample,", 0) != 0 && fields(line)[3] != "")
            reported[{ fields(line)[0], fields(line)[3] }] = std::stoi(fields(line)[4]);
    EXPECT_EQ(marked, reported);
    EXPECT_EQ((reported[{ "L-11", "2" }]), 16) << "L-11 has two solutions";
}

// The header names every repository profile the samples use, once, in order of first use, with
// its composition; a sample's own composition and the profiles no sample uses are left out.
TEST_F(BatchBinaryTest, HeaderNamesEachProfileUsedWithItsComposition)
{
    const std::string profiles = file("profiles.json",
        R"({"Unused": {"Fe": 100.0}, "B": {"Fe": 90.0, "Ni": 10.0}, "A": {"O": 40.0, "Mg": 60.0}})");
    const std::string samples = file("samples.csv",
        "sample,quantity,value,power,units,profile,Fe\n"
        "S1,21Ne,0.29,-8,ccSTP/g/Ma,A,\n"
        "S2,21Ne,0.29,-8,ccSTP/g/Ma,B,\n"
        "S3,21Ne,0.29,-8,ccSTP/g/Ma,A,\n"
        "S4,21Ne,0.29,-8,ccSTP/g/Ma,,100.0\n"
        "S5,21Ne,bad,-8,ccSTP/g/Ma,Unused,\n");
    const ToolRun result
        = run({ samples, "--database", kNobleGases, "--profiles", profiles, "--all-rows" });
    EXPECT_EQ(result.exitCode, 2) << "S5 is rejected";
    std::vector<std::string> header;
    for (const std::string &line : linesOf(result.out))
        if (line.rfind("# profile", 0) == 0)
            header.push_back(line);
    EXPECT_EQ(header,
        (std::vector<std::string> { "# profiles: " + profiles,
            "# profile A: O 40.0, Mg 60.0 (weight %)",
            "# profile B: Fe 90.0, Ni 10.0 (weight %)" }));
    EXPECT_NE(result.out.find("# profiles: " + profiles + "\n# profile A: "), std::string::npos);
    EXPECT_EQ(dataLines(result.out).size(), 1u + 4u * 103u);
}

TEST_F(BatchBinaryTest, JointFitFieldsOnlyWithASecondMeasurement)
{
    // The window's own second measurement and limits do not belong to the samples.
    const std::string settings = file("settings.json",
        "{\"databasePath\": \"" + kNobleGases + "\", \"profilePath\": \"" + kProfiles
            + "\", \"mySecondMeasurement_isotopeA\": \"21Ne\", "
              "\"mySecondMeasurement_value\": 3.1, \"filter_maximumSigma\": 5}");
    const ToolRun plain = run({ kExamples + "/samples.csv", "--settings", settings });
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out.find("fit_"), std::string::npos);
    EXPECT_EQ(plain.out.find("|Δ|/σ"), std::string::npos);

    // 22Ne/21Ne 1.11 ± 0.01 and 21Ne (3.1 ± 0.1) × 10^-9 ccSTP/g/Ma: the window's summary says
    // "6 rows fit both: radius 32–50 cm, depth 24–40 cm".
    const std::string samples = file("joint.csv",
        "sample,quantity,value,profile,sigma,second_quantity,second_value,second_power,"
        "second_sigma\n"
        "L-20,22Ne/21Ne,1.11,L-Chondrite,0.01,21Ne,3.1,-9,0.1\n"
        "L-21,22Ne/21Ne,1.11,L-Chondrite,0.01,,,,\n");
    struct Case
    {
        const char *name;
        std::vector<std::string> options;
        // L-20's joint-fit fields, its profile, rule, rows that fit, solutions and age fields,
        // and its empty warnings.
        const char *fit;
    };
    const Case cases[] = {
        { "within 2σ by default", {}, ",6,32.0,50.0,24.0,40.0,L-Chondrite,both,6,1,,," },
        { "within --max-sigma", { "--max-sigma", "1" },
            ",1,32.0,32.0,28.0,32.0,L-Chondrite,both,1,1,,," },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments { samples, "--settings", settings, "--no-header" };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> rows = dataLines(result.out);
        ASSERT_EQ(rows.size(), 3u);
        const std::string header = rows[0];
        const std::string tail = ",rows_fit_both,fit_radius_min,fit_radius_max,fit_depth_min,"
                                 "fit_depth_max,profile,fit_rule,rows_fit,solutions,age_best,"
                                 "age_best_sigma,warnings";
        EXPECT_EQ(header.substr(header.size() - tail.size()), tail);
        const std::string fit = row.fit;
        EXPECT_EQ(rows[1].substr(rows[1].size() - fit.size()), fit) << rows[1];
        EXPECT_EQ(rows[2].find(",,,,,,L-Chondrite,sigma,"), rows[2].size() - 31)
            << "no second measurement: judged by its own σ; " << rows[2];
    }
}

// A grid whose radii are no length gives a density no masses, and the line says why.
TEST_F(BatchBinaryTest, ADensityOnRadiiInGramsPerAreaSaysWhyThereAreNoMasses)
{
    const std::string database = file("noblegases.json",
        "{\"chondrite\": {\"22Ne\": {\"radius\": [5, 10], \"depthstart\": [0, 0], "
        "\"depthstop\": [2, 4], \"radius_units\": \"g/cm2\", \"depthstart_units\": \"g/cm2\", "
        "\"depthstop_units\": \"g/cm2\", \"elementalProductionRate\": {\"Fe\": {\"units\": "
        "\"ccSTP/g/Ma\", \"productionRate\": [2.0e-9, 3.0e-9]}}}}}");
    const std::string samples = file(
        "s.csv", "sample,quantity,value,power,units,Fe,density\nS,22Ne,2,-9,ccSTP/g/Ma,100,3.5\n");
    const ToolRun result = run({ samples, "--database", database, "--no-header" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(",,,\"no masses: they need radii in mm, cm or m, not 'g/cm2'\"\n"),
        std::string::npos)
        << result.out;
}

// Masses only where a density is given; the window's density and depths in g/cm² do not belong
// to the samples.
TEST_F(BatchBinaryTest, MassFieldsOnlyWithADensity)
{
    const std::string settings = file("settings.json",
        "{\"databasePath\": \"" + kNobleGases + "\", \"profilePath\": \"" + kProfiles + "\"}");
    const std::string windowSettings = file("window.json",
        "{\"databasePath\": \"" + kNobleGases + "\", \"profilePath\": \"" + kProfiles
            + "\", \"meteoroidDensity\": 3.5, \"depthsInGramsPerCm2\": true}");
    const std::string samples = kExamples + "/samples_exposure.csv";
    for (const char *output : { "--groups", "--all-rows", "--no-header" }) {
        SCOPED_TRACE(output);
        const ToolRun plain = run({ samples, "--settings", settings, output });
        const ToolRun window = run({ samples, "--settings", windowSettings, output });
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(window.out, plain.out) << "every byte as without them";
        EXPECT_EQ(plain.out.find("mass_"), std::string::npos);
        EXPECT_EQ(plain.out.find("g/cm"), std::string::npos);
    }

    const ToolRun plain = run({ samples, "--settings", settings });
    const ToolRun dense = run({ samples, "--settings", settings, "--density", "3.5" });
    ASSERT_EQ(dense.exitCode, 0) << dense.err;
    EXPECT_NE(dense.out.find("\n# density g/cm³: 3.5\n# output: summary\n"), std::string::npos);
    // Every field as before; the masses follow before the warnings, which stay last.
    const std::vector<std::string> plainRows = dataLines(plain.out);
    const std::vector<std::string> rows = dataLines(dense.out);
    ASSERT_EQ(rows.size(), plainRows.size());
    const auto withoutLast
        = [](const std::string &line) { return line.substr(0, line.rfind(',')); };
    EXPECT_EQ(rows[0], withoutLast(plainRows[0]) + ",mass_min_kg,mass_max_kg,warnings");
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(withoutLast(withoutLast(withoutLast(rows[i]))), withoutLast(plainRows[i]));
    // L-11 fits from 5 to 120 cm: 4/3·π·R³·3.5 g/cm³.
    EXPECT_EQ(rows[2].rfind("L-11,", 0), 0u);
    EXPECT_TRUE(endsWith(rows[2], ",1.83,25300,")) << rows[2];

    // --groups: each solution its own masses.
    const ToolRun groups
        = run({ samples, "--settings", settings, "--density", "3.5", "--groups", "--no-header" });
    ASSERT_EQ(groups.exitCode, 0) << groups.err;
    std::vector<std::string> l11;
    for (const std::string &row : dataLines(groups.out))
        if (row.rfind("L-11,", 0) == 0)
            l11.push_back(row);
    ASSERT_EQ(l11.size(), 2u);
    EXPECT_TRUE(endsWith(l11[0], ",1.83,229")) << l11[0];
    EXPECT_TRUE(endsWith(l11[1], ",4030,25300")) << l11[1];
    EXPECT_TRUE(endsWith(dataLines(groups.out)[0], ",age_max,mass_min_kg,mass_max_kg"));

    // A density column: the sample's own, blank for one without; --density fills the blanks.
    const std::string own = file("own.csv",
        "sample,quantity,value,power,profile,density\n"
        "A,21Ne,0.27,-8,L-Chondrite,3.4\n"
        "B,21Ne,0.27,-8,L-Chondrite,\n");
    const ToolRun column = run({ own, "--settings", settings, "--no-header" });
    ASSERT_EQ(column.exitCode, 0) << column.err;
    std::vector<std::string> lines = dataLines(column.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(endsWith(lines[0], ",mass_min_kg,mass_max_kg,warnings"));
    EXPECT_TRUE(endsWith(lines[1], ",1.78,24600,")) << lines[1];
    EXPECT_TRUE(endsWith(lines[2], ",,,")) << lines[2];
    lines = dataLines(run({ own, "--settings", settings, "--no-header", "--density", "3" }).out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(endsWith(lines[1], ",1.78,24600,")) << "its own density";
    EXPECT_TRUE(endsWith(lines[2], ",1.57,21700,")) << lines[2];

    for (const char *bad : { "0", "-3.5", "nan", "31", "x" }) {
        SCOPED_TRACE(bad);
        const ToolRun refused = run({ samples, "--settings", settings, "--density", bad });
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("--density: a density of more than 0 and at most 30 g/cm3"),
            std::string::npos)
            << refused.err;
    }
}

TEST_F(BatchBinaryTest, ExitCodesAndStreams)
{
    const std::string good = "sample,quantity,value,power,units,profile\n"
                             "A,21Ne,0.29,-8,ccSTP/g/Ma,L-Chondrite\n";
    const std::string oneBad
        = good + "B,20Ne,0.29,-8,ccSTP/g/Ma,L-Chondrite\n" + "C,22Ne/21Ne,1.1,,,H-Chondrite\n";
    file("good.csv", good);
    file("bad.csv", oneBad);
    file("rates.json", readFile(kNobleGases)); // no type word in the path
    // A grid without depths: the database loads, but no table can be built on it.
    file("noblegases_no_depths.json",
        R"({"chondrite": {"21Ne": {"radius": [5], "elementalProductionRate": {}}}})");
    const std::vector<std::string> inputs = { "--database", kNobleGases, "--profiles", kProfiles };
    auto with = [&inputs](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        return arguments;
    };
    file("nan_percent.json", "{\"filter_maximumPercent\": NaN}");
    file("scaling_400.json", "{\"tableScaling\": 400, \"correctionFactor\": 2}");

    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        int exitCode;
        std::function<bool(const std::string &)> outOk;
        const char *errHas;
    };
    auto empty = [](const std::string &out) { return out.empty(); };
    auto lines = [](std::size_t n) {
        return [n](const std::string &out) { return dataLines(out).size() == n; };
    };
    const Case cases[] = {
        { "good input", with({ "good.csv" }), 0, lines(2), "" },
        { "a bad line is reported and skipped", with({ "bad.csv" }), 2, lines(3),
            "bad.csv:3:2: unknown isotope '20Ne'" },
        { "strict stops and writes nothing", with({ "bad.csv", "--strict" }), 2, empty,
            "bad.csv:3:2: unknown isotope '20Ne'" },
        { "samples file missing", with({ "missing.csv" }), 1, empty,
            "talveron-batch: cannot read the samples" },
        { "empty standard input", with({ "-" }), 2, empty, "<stdin>:1:1: no header row" },
        { "database missing", { "good.csv", "--database", "noblegases_gone.json" }, 1, empty,
            "Error: Database Import: File not found at path" },
        { "database path without its type", { "good.csv", "--database", "rates.json" }, 2, empty,
            "names neither noble gases nor radionuclides" },
        { "a database that cannot serve the sample",
            { "good.csv", "--database", "noblegases_no_depths.json", "--profiles", kProfiles }, 2,
            lines(1), "good.csv:2:1: the database cannot give results for this sample" },
        { "no database at all", { "good.csv" }, 2, empty, "no database given" },
        { "repository missing",
            { "good.csv", "--database", kNobleGases, "--profiles", "none.json" }, 1, empty,
            "no profile repository at" },
        { "units of another database", with({ "good.csv", "--table-units", "dpm/kg" }), 2, empty,
            "table units 'dpm/kg' do not suit this database" },
        { "a power of ten the window does not offer", with({ "good.csv", "--table-scaling", "5" }),
            2, empty, "--table-scaling" },
        { "a correction factor the window does not take",
            with({ "good.csv", "--correction-factor", "1.5" }), 2, empty, "--correction-factor" },
        { "unknown option", with({ "good.csv", "--fast" }), 2, empty, "--fast" },
        { "a percent limit that is no number", with({ "good.csv", "--max-percent", "nan" }), 2,
            empty, "--max-percent: a finite number of at least 0 is needed, not nan" },
        { "a settings value the window would not store",
            with({ "good.csv", "--settings", "nan_percent.json" }), 2, empty,
            "talveron-batch: bad value in the settings 'nan_percent.json': "
            "\"filter_maximumPercent\" is nan, not a finite number of at least 0" },
        { "every bad settings value is named",
            with({ "good.csv", "--settings", "scaling_400.json" }), 2, empty,
            "\"tableScaling\" is 400, not one of -12, -9, -6, -3, 0, 3, 6, 9, 12\n"
            "talveron-batch: bad value in the settings 'scaling_400.json': "
            "\"correctionFactor\" is 2, not a number from 0 to 1" },
        { "output directory missing", with({ "good.csv", "-o", "no/such/dir/out.csv" }), 1, empty,
            "cannot write 'no/such/dir/out.csv'" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const ToolRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_TRUE(row.outOk(result.out)) << result.out;
        EXPECT_NE(result.err.find(row.errHas), std::string::npos) << result.err;
        if (*row.errHas == '\0') {
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST_F(BatchBinaryTest, HostileSamplesFilesGiveClearErrorsOrTheRightOutput)
{
    const std::string header = "sample,quantity,value,power,units,profile\n";
    const std::string good = "A,21Ne,0.29,-8,,L-Chondrite\n";
    const std::string ages = "sample,quantity,value,power,profile,age_isotope,concentration\n";
    struct Case
    {
        const char *name;
        std::string samples;
        int exitCode;
        std::string err; // exactly
        std::vector<std::string> outHas; // pieces of the output, each after a line break
        std::size_t lines; // of the output after the provenance: no phantom line from a bad one
    };
    const Case cases[] = {
        { "a line break inside a quoted name", header + "\"A\nX\",21Ne,0.29,-8,,L-Chondrite\n", 0,
            "", { "\"A\nX\",21Ne,10^9*ccSTP/g/Ma,2.9," }, 3 },
        { "an unclosed quotation mark: one error and no sample after it",
            header + good + "\"B,21Ne,0.29,-8,,L-Chondrite\nC,21Ne,0.29,-8,,L-Chondrite\n", 2,
            "s.csv:3:1: quotation mark not closed\n", { "A,21Ne," }, 2 },
        { "carriage returns alone end the lines",
            "sample,quantity,value,power,units,profile\rA,21Ne,0.29,-8,,L-Chondrite\r"
            "B,20Ne,0.29,-8,,L-Chondrite\r",
            2, "s.csv:3:2: unknown isotope '20Ne'\n", { "A,21Ne," }, 2 },
        { "a NUL byte in a name", header + std::string("N\0,21Ne,0.29,-8,,L-Chondrite\n", 29), 2,
            "s.csv:2:1: NUL byte in the field\n", {}, 1 },
        { "invalid UTF-8 in a name", header + "Bjurb\xF6le,21Ne,0.29,-8,,L-Chondrite\n", 2,
            "s.csv:2:1: invalid UTF-8 in the field\n", {}, 1 },
        { "a name that begins with # is written quoted",
            header + "\"#3\",21Ne,0.29,-8,,L-Chondrite\n", 0, "", { "\"#3\",21Ne," }, 2 },
        { "-0 is 0", header + "Z,21Ne,-0,-8,,L-Chondrite\n", 0, "",
            { "Z,21Ne,10^9*ccSTP/g/Ma,0,5.0,0.0,1.0,2.5825,-2.5825,inf,0," }, 2 },
        { "a value that overflows with its power", header + "V,21Ne,1e300,99,,L-Chondrite\n", 2,
            "s.csv:2:3: value '1e300' * 10^99 is too large for a number\n", {}, 1 },
        { "a value text below the range", header + "V,21Ne,1e-400,,,L-Chondrite\n", 2,
            "s.csv:2:3: bad number '1e-400' for the value: too small for a number\n", {}, 1 },
        { "a concentration whose ages overflow", ages + "C,21Ne,0.29,-8,L-Chondrite,21Ne,1e300\n",
            2, "s.csv:2:7: the concentration gives exposure ages beyond the range of numbers\n", {},
            1 },
        { "a line longer than 1 MB", header + std::string(std::size_t(1) << 21, ',') + "\n" + good,
            2, "s.csv:2:1: line longer than 1 MB\n", { "A,21Ne," }, 2 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        file("s.csv", row.samples);
        const ToolRun result = run({ "s.csv", "--database", kNobleGases, "--profiles", kProfiles });
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.err, row.err);
        for (const std::string &piece : row.outHas)
            EXPECT_NE(result.out.find("\n" + piece), std::string::npos) << result.out;
        EXPECT_EQ(dataLines(result.out).size(), row.lines) << result.out;
    }
}

TEST_F(BatchBinaryTest, NeverLeavesHalfAFile)
{
    file("bad.csv", "sample,quantity,value,profile\nA,20Ne,1,L-Chondrite\n");
    file("good.csv", "sample,quantity,value,power,profile\nA,21Ne,2.9,-9,L-Chondrite\n");
    file("out.csv", "earlier results");
    const ToolRun failed = run({ "bad.csv", "--strict", "-o", "out.csv", "--database", kNobleGases,
        "--profiles", kProfiles });
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(readFile(dir.file("out.csv")), "earlier results");

    // Neither a temporary file nor the file itself can be written: the old output stays whole.
    // (Permissions do not bind a privileged user, so the check needs an ordinary one.)
    ::chmod(dir.file("out.csv").c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    const ToolRun unwritable
        = run({ "good.csv", "-o", "out.csv", "--database", kNobleGases, "--profiles", kProfiles });
    ::chmod(dir.path().c_str(), 0755);
    if (::geteuid() != 0) {
        EXPECT_EQ(unwritable.exitCode, 1);
        EXPECT_EQ(readFile(dir.file("out.csv")), "earlier results");
    }

    // A file marked read-only is the user's protection, refused even where a new file could go.
    const ToolRun protectedFile
        = run({ "good.csv", "-o", "out.csv", "--database", kNobleGases, "--profiles", kProfiles });
    EXPECT_EQ(protectedFile.exitCode, 1);
    EXPECT_NE(protectedFile.err.find("Permission denied"), std::string::npos) << protectedFile.err;
    EXPECT_EQ(readFile(dir.file("out.csv")), "earlier results");
    ::chmod(dir.file("out.csv").c_str(), 0644);

    const ToolRun written
        = run({ "good.csv", "-o", "out.csv", "--database", kNobleGases, "--profiles", kProfiles });
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(dataLines(readFile(dir.file("out.csv"))).size(), 2u);
}

TEST_F(BatchBinaryTest, NeverWritesTheOutputOverAnInput)
{
    // Copies of the inputs, so that a faulty run could only destroy these.
    const std::string samples = file("self.csv", readFile(kExamples + "/samples.csv"));
    const std::string database = file("db_noblegases.json", readFile(kNobleGases));
    const std::string profiles = file("profiles.json", readFile(kProfiles));
    const std::string settings = file("settings.json",
        "{\"databasePath\": \"" + database + "\", \"profilePath\": \"" + profiles + "\"}");
    ASSERT_EQ(::symlink("db_noblegases.json", dir.file("db_link.json").c_str()), 0);
    ASSERT_EQ(::link(dir.file("self.csv").c_str(), dir.file("self_hard.csv").c_str()), 0);
    const std::vector<std::string> inputs
        = { "--database", "db_noblegases.json", "--profiles", "profiles.json" };
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        { "the samples file", { "self.csv", "-o", "self.csv" },
            "refusing to write the output to 'self.csv': it is the samples file 'self.csv'" },
        { "the samples file by another spelling", { "self.csv", "-o", "./self.csv" },
            "refusing to write the output to './self.csv': it is the samples file 'self.csv'" },
        { "the samples file through a hard link", { "self.csv", "-o", "self_hard.csv" },
            "refusing to write the output to 'self_hard.csv': it is the samples file 'self.csv'" },
        { "the database", { "self.csv", "-o", "db_noblegases.json" },
            "refusing to write the output to 'db_noblegases.json': it is the database '" + database
                + "'" },
        { "the database through a symbolic link", { "self.csv", "-o", "db_link.json" },
            "refusing to write the output to 'db_link.json': it is the database '" + database
                + "'" },
        { "the repository", { "self.csv", "-o", "profiles.json" },
            "refusing to write the output to 'profiles.json': it is the profile repository '"
                + profiles + "'" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "talveron-batch: " + row.err + "\n");
        EXPECT_EQ(result.out, "");
    }
    // Named by a settings file: its database, and the settings file itself.
    for (const std::string &target : { std::string("settings.json"), database }) {
        SCOPED_TRACE(target);
        const ToolRun result = run({ "self.csv", "--settings", "settings.json", "-o", target });
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(
            result.err.find("refusing to write the output to '" + target + "'"), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(readFile(samples), readFile(kExamples + "/samples.csv"));
    EXPECT_EQ(readFile(database), readFile(kNobleGases));
    EXPECT_EQ(readFile(profiles), readFile(kProfiles));
    // No temporary file is left beside the inputs.
    std::size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        entries += entry.path().filename().string().find(".tmp") == std::string::npos ? 1 : 100;
    EXPECT_EQ(entries, 6u);
}

TEST_F(BatchBinaryTest, HelpAndVersionInTheUsualForm)
{
    const ToolRun version = run({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    const std::vector<std::string> lines = linesOf(version.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "talveron-batch 1.0");
    EXPECT_EQ(lines[1].rfind("Compiled on: ", 0), 0u);

    const ToolRun help = run({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Production rates of cosmogenic isotopes", 0), 0u);
    for (const char *option :
        { "--all-rows", "--max-percent", "--settings", "--strict", "--no-header", "-o,--output",
            "--model-uncertainty", "--max-sigma", "concentration_sigma_percent", "Exit status" })
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace

namespace {

// The worked example's 22Ne and 21Ne with 3He at 16, 12 and 20 (x 1e-9 ccSTP/g/Ma), Fe only.
const char *const kConcordanceDatabase = R"({"chondrite": {
  "22Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [2.0e-9, 1.5e-9, 3.0e-9]}}},
  "21Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [1.8e-9, 1.2e-9, 2.5e-9]}}},
  "3He": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [16e-9, 12e-9, 20e-9]}}}}})";

// A field of a summary line by its header name.
std::string fieldNamed(const std::vector<std::string> &rows, std::size_t row, const char *name)
{
    const std::vector<std::string> header = talveron::batch::splitCsvLine(rows[0]).fields;
    const std::vector<std::string> fields = talveron::batch::splitCsvLine(rows[row]).fields;
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    const auto index = static_cast<std::size_t>(at - header.begin());
    return index < fields.size() ? fields[index] : std::string("(missing)");
}

} // namespace

// The age concordance at the best row: T = C/P of each nuclide with its σ, the ratios, and the
// note of a 3He age more than 2σ below the 21Ne age.
TEST_F(BatchBinaryTest, ConcordanceFieldsAtTheBestRow)
{
    const std::string database = file("noblegases.json", kConcordanceDatabase);
    // 22Ne measured 2e-9 fits the first row exactly: P(3He) 16e-9, P(21Ne) 1.8e-9.
    // A: T3 = 1.6e-7/16e-9 = 10 ± 0.75, T21 = 2e-8/1.8e-9 = 11.11 ± 1.11; 1.1 Ma apart, 2σ = 2.68.
    // B: T3 = 5 ± 0.75: 6.1 Ma below T21, beyond 2σ.
    const std::string samples = file("samples.csv",
        "sample,quantity,value,power,units,Fe,sigma,conc_3He,conc_3He_sigma,conc_21Ne,"
        "conc_21Ne_sigma,conc_units\n"
        "A,22Ne,2,-9,ccSTP/g/Ma,100,0.2,1.6e-7,1.2e-8,2e-8,2e-9,\n"
        "B,22Ne,2,-9,ccSTP/g/Ma,100,0.2,8e-8,1.2e-8,2e-8,2e-9,ccSTP/g\n"
        "C,22Ne,2,-9,ccSTP/g/Ma,100,0.2,,,2e-8,,\n");
    const ToolRun result = run({ samples, "--database", database });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> rows = dataLines(result.out);
    ASSERT_EQ(rows.size(), 4u) << result.out;
    EXPECT_NE(rows[0].find(",T3,T3_sigma,T21,T21_sigma,T38,T38_sigma,T3_T21,T38_T21,warnings"),
        std::string::npos)
        << rows[0];
    struct Expected
    {
        const char *t3, *t3Sigma, *t21, *t21Sigma, *ratio, *warnings;
    };
    const Expected expected[] = {
        { "10.00", "0.75", "11.1", "1.1", "0.90", "" },
        { "5.00", "0.75", "11.1", "1.1", "0.45", "possible 3He loss" },
        { "", "", "", "", "",
            "the age concordance needs two of the 3He, 21Ne and 38Ar "
            "concentrations" },
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i + 1]);
        const Expected &e = expected[i];
        EXPECT_EQ(fieldNamed(rows, i + 1, "T3"), e.t3);
        EXPECT_EQ(fieldNamed(rows, i + 1, "T3_sigma"), e.t3Sigma);
        EXPECT_EQ(fieldNamed(rows, i + 1, "T21"), e.t21);
        EXPECT_EQ(fieldNamed(rows, i + 1, "T21_sigma"), e.t21Sigma);
        EXPECT_EQ(fieldNamed(rows, i + 1, "T38"), "");
        EXPECT_EQ(fieldNamed(rows, i + 1, "T3_T21"), e.ratio);
        EXPECT_EQ(fieldNamed(rows, i + 1, "T38_T21"), "");
        EXPECT_EQ(fieldNamed(rows, i + 1, "warnings"), e.warnings);
    }

    // --all-rows carries the table's columns as the window shows them.
    const ToolRun all = run({ samples, "--database", database, "--all-rows" });
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> allRows = dataLines(all.out);
    EXPECT_NE(allRows[0].find("T3 (Ma),σT3 (Ma),T21 (Ma),σT21 (Ma),T3/T21"), std::string::npos)
        << allRows[0];

    // A file without the columns gives exactly the plain output.
    const std::string plain = file("plain.csv",
        "sample,quantity,value,power,units,Fe,sigma\nA,22Ne,2,-9,ccSTP/g/Ma,100,0.2\n");
    const ToolRun before = run({ plain, "--database", database, "--no-header" });
    EXPECT_EQ(before.out.find("T3"), std::string::npos) << before.out;
}
