// The real talveron-batch with the uncertainty options: internal and external σ, suites of
// ages and Monte Carlo draws.
#include "batch/csv_fields.h"
#include "tool_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

const std::string kExamples = TALVERON_EXAMPLES_DIR;
const std::string kNobleGases = kExamples + "/noblegases_chondrite.json";
const std::string kRadionuclides = kExamples + "/radionuclides_chondrite.json";
const std::string kProfiles = kExamples + "/profiles.json";

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> dataLines(const std::string &text)
{
    std::vector<std::string> lines = linesOf(text);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const std::string &line) { return line.rfind('#', 0) == 0; }),
        lines.end());
    return lines;
}

std::vector<std::string> fieldsOf(const std::string &line)
{
    return talveron::batch::splitCsvLine(line).fields;
}

// The named fields of each line under `header`.
std::vector<std::map<std::string, std::string>> records(
    const std::string &header, const std::vector<std::string> &lines)
{
    const std::vector<std::string> names = fieldsOf(header);
    std::vector<std::map<std::string, std::string>> found;
    for (const std::string &line : lines) {
        const std::vector<std::string> fields = fieldsOf(line);
        std::map<std::string, std::string> record;
        for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i)
            record[names[i]] = fields[i];
        found.push_back(record);
    }
    return found;
}

// One grid of two rows whose 21Ne rate is 1e-9 ccSTP/g/Ma from Mg alone: a concentration of
// X·10^-9 ccSTP/g is an exposure age of X Ma, its σ the age's.
const char *kFlatDatabase = R"({"chondrite": {"21Ne": {"radius": [5, 10], "depthstart": [0, 0],
 "depthstop": [2, 2], "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
 "elementalProductionRate": {"Mg": {"units": "ccSTP/g/Ma", "productionRate": [1e-9, 1e-9]}}}}})";

class BatchUncertaintyTest : public ToolTest
{
protected:
    // The suite of the issue's four ages: 7.0 ± 0.2, 7.6 ± 0.2, 7.1 ± 0.2 and 8.3 ± 0.3 Ma.
    std::vector<std::string> suiteRun(std::vector<std::string> options)
    {
        file("noblegases_flat.json", kFlatDatabase);
        file("rock.json", R"({"Rock": {"Mg": 100.0}})");
        file("suite.csv",
            "sample,quantity,value,power,units,sigma,profile,age_isotope,concentration,"
            "concentration_power,concentration_units,concentration_sigma\n"
            "S1,21Ne,1.0,-9,ccSTP/g/Ma,0.1,Rock,21Ne,7.0,-9,ccSTP/g,0.2\n"
            "S2,21Ne,1.0,-9,ccSTP/g/Ma,0.1,Rock,21Ne,7.6,-9,ccSTP/g,0.2\n"
            "S3,21Ne,1.0,-9,ccSTP/g/Ma,0.1,Rock,21Ne,7.1,-9,ccSTP/g,0.2\n"
            "S4,21Ne,1.0,-9,ccSTP/g/Ma,0.1,Rock,21Ne,8.3,-9,ccSTP/g,0.3\n");
        std::vector<std::string> arguments { "suite.csv", "--database", "noblegases_flat.json",
            "--profiles", "rock.json", "--no-header" };
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return dataLines(result.out);
    }
};

// The statistics of the suite by hand: Σw = 86.111, x̄ = 7.37097 ± 0.10776, MSWD 5.3925,
// p = 0.00104 (χ²₃), σ_od = 0.42060 with μ̂ = 7.46069 ± 0.23852; 8.3 Ma (z = 3.10) the one
// outlier at 2σ; with u = 10 % the external σ of the mean 0.74493 Ma.
TEST_F(BatchUncertaintyTest, SuiteOfTheIssuesAgesEndToEnd)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> options;
        const char *sigmaExt;
        const char *model;
        const char *outliers;
    };
    const Case cases[] = {
        { "measured σ alone", { "--suite", "age" }, "0.107763", "0.0", "S4" },
        // The model uncertainty leaves each age's internal σ, by which they are weighed, as it
        // is, and enters the mean's external σ once.
        { "with a model uncertainty", { "--suite", "age", "--model-uncertainty", "10" }, "0.744933",
            "10.0", "S4" },
        { "outliers beyond 4σ", { "--suite", "age", "--suite-outlier-sigmas", "4" }, "0.107763",
            "0.0", "" },
        { "on three threads", { "--suite", "age", "-j", "3" }, "0.107763", "0.0", "S4" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines = suiteRun(row.options);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[5],
            "suite,units,samples,used,mean,sigma,sigma_ext,model_uncertainty_percent,mswd,"
            "p_value,overdispersion,overdispersion_mean,overdispersion_mean_sigma,"
            "outlier_sigmas,outliers,skipped");
        std::map<std::string, std::string> suite = records(lines[5], { lines[6] }).front();
        EXPECT_EQ(suite["suite"], "age");
        EXPECT_EQ(suite["units"], "Ma");
        EXPECT_EQ(suite["samples"], "4");
        EXPECT_EQ(suite["used"], "4");
        EXPECT_EQ(suite["mean"], "7.37097");
        EXPECT_EQ(suite["sigma"], "0.107763");
        EXPECT_EQ(suite["sigma_ext"], row.sigmaExt);
        EXPECT_EQ(suite["model_uncertainty_percent"], row.model);
        EXPECT_EQ(suite["mswd"], "5.39247");
        EXPECT_EQ(suite["p_value"], "0.00104285");
        EXPECT_EQ(suite["overdispersion"], "0.420596");
        EXPECT_EQ(suite["overdispersion_mean"], "7.46069");
        EXPECT_EQ(suite["overdispersion_mean_sigma"], "0.238515");
        EXPECT_EQ(suite["outliers"], row.outliers);
        EXPECT_EQ(suite["skipped"], "");
    }
}

TEST_F(BatchUncertaintyTest, SuiteIntoAFileOfItsOwn)
{
    const std::vector<std::string> samples = suiteRun({ "--suite", "age" });
    const std::vector<std::string> apart
        = suiteRun({ "--suite", "age", "--suite-output", "suite_statistics.csv" });
    // The samples' lines alone, and the suite's in the file.
    EXPECT_EQ(apart, std::vector<std::string>(samples.begin(), samples.begin() + 5));
    EXPECT_EQ(linesOf(readFile(dir.file("suite_statistics.csv"))),
        std::vector<std::string>(samples.begin() + 5, samples.end()));
    // Without a header, the provenance says where the suite went.
    const ToolRun withHeader = run({ "suite.csv", "--database", "noblegases_flat.json",
        "--profiles", "rock.json", "--suite", "age", "--suite-output", "suite_statistics.csv" });
    EXPECT_NE(
        withHeader.out.find("# suite: age, outliers beyond 2.0 sigma, in suite_statistics.csv\n"),
        std::string::npos);
    // Never over an input.
    const ToolRun refused = run({ "suite.csv", "--database", "noblegases_flat.json", "--profiles",
        "rock.json", "--suite", "age", "--suite-output", "suite.csv" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("refusing to write the output to 'suite.csv'"), std::string::npos);
    // Nor over the samples' output.
    const ToolRun twice = run({ "suite.csv", "--database", "noblegases_flat.json", "--profiles",
        "rock.json", "--suite", "age", "--suite-output", "out.csv", "-o", "out.csv" });
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("refusing to write two outputs to 'out.csv'"), std::string::npos);
}

// The figure of the suite's ages: the file, its provenance line, and only with a suite.
TEST_F(BatchUncertaintyTest, SuitePlotIntoAnSvgFile)
{
    suiteRun({ "--suite", "age", "--suite-plot", "ages.svg" });
    const std::string svg = readFile(dir.file("ages.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("Age distribution of 4 ages"), std::string::npos);
    EXPECT_NE(svg.find(">Exposure age (Ma)</text>"), std::string::npos);
    const ToolRun named = run({ "suite.csv", "--database", "noblegases_flat.json", "--profiles",
        "rock.json", "--suite", "age", "--suite-plot", "ages.svg" });
    EXPECT_NE(named.out.find("# suite plot: ages.svg\n"), std::string::npos);
    const ToolRun alone = run({ "suite.csv", "--database", "noblegases_flat.json", "--profiles",
        "rock.json", "--suite-plot", "other.svg" });
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.svg")));
}

// A sample without the suite's age is listed as left out, not counted.
TEST_F(BatchUncertaintyTest, SuiteLeavesOutSamplesWithoutTheAge)
{
    const ToolRun result = run({ kExamples + "/samples_pairs.csv", "--database", kNobleGases,
        "--companion-database", kRadionuclides, "--profiles", kProfiles, "--max-sigma", "2",
        "--suite", "pair_age", "--no-header" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = dataLines(result.out);
    ASSERT_GE(lines.size(), 2u);
    std::map<std::string, std::string> suite
        = records(lines[lines.size() - 2], { lines.back() }).front();
    EXPECT_EQ(suite["suite"], "pair_age");
    EXPECT_EQ(suite["samples"], "4");
    EXPECT_EQ(suite["used"], "2");
    EXPECT_EQ(suite["skipped"], "A-01; A-02");
}

// --sigma-kinds gives each age of the line its internal and external σ once a model
// uncertainty is set; the external one is the σ field the line always had.
TEST_F(BatchUncertaintyTest, InternalAndExternalSigmaFields)
{
    const std::vector<std::string> base { kExamples + "/samples_pairs.csv", "--database",
        kNobleGases, "--companion-database", kRadionuclides, "--profiles", kProfiles, "--max-sigma",
        "2", "--no-header" };
    const auto with = [&base](std::vector<std::string> more) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const ToolRun plain = run(with({ "--model-uncertainty", "10" }));
    const ToolRun kinds = run(with({ "--model-uncertainty", "10", "--sigma-kinds" }));
    ASSERT_EQ(kinds.exitCode, 0) << kinds.err;
    const std::vector<std::string> plainLines = dataLines(plain.out);
    const std::vector<std::string> kindLines = dataLines(kinds.out);
    ASSERT_EQ(kindLines.size(), plainLines.size());
    const std::string added = ",age_best_sigma_int,age_best_sigma_ext,"
                              "terrestrial_age_best_sigma_int,terrestrial_age_best_sigma_ext,"
                              "short_exposure_age_best_sigma_int,short_exposure_age_best_sigma_ext,"
                              "pair_age_best_sigma_int,pair_age_best_sigma_ext,warnings";
    const std::string header = plainLines[0];
    EXPECT_EQ(kindLines[0], header.substr(0, header.rfind(',')) + added);
    const auto plainRecords = records(
        plainLines[0], std::vector<std::string>(plainLines.begin() + 1, plainLines.end()));
    const auto kindRecords
        = records(kindLines[0], std::vector<std::string>(kindLines.begin() + 1, kindLines.end()));
    for (std::size_t i = 0; i < kindRecords.size(); ++i) {
        auto kind = kindRecords[i];
        auto same = plainRecords[i];
        SCOPED_TRACE(kind["sample"]);
        // Every field the line had stays.
        for (const auto &[name, value] : same)
            EXPECT_EQ(kind[name], value) << name;
        for (const char *age :
            { "age_best", "terrestrial_age_best", "short_exposure_age_best", "pair_age_best" }) {
            EXPECT_EQ(kind[std::string(age) + "_sigma_ext"], same[std::string(age) + "_sigma"])
                << age;
            const std::string internal = kind[std::string(age) + "_sigma_int"];
            if (!internal.empty() && internal != "nan") {
                EXPECT_LE(std::stod(internal), std::stod(same[std::string(age) + "_sigma"])) << age;
            }
        }
    }
    // L-20: its 10Be activity's σ alone against the model and half-life terms.
    EXPECT_EQ(kindRecords[0].at("terrestrial_age_best_sigma_int"), "0.050");
    EXPECT_EQ(kindRecords[0].at("terrestrial_age_best_sigma_ext"), "0.21");
    // Asked for without a model uncertainty: nothing changes.
    const ToolRun noModel = run(with({ "--sigma-kinds" }));
    const ToolRun neither = run(base);
    EXPECT_EQ(dataLines(noModel.out), dataLines(neither.out));
}

// composition_sigma_percent: one relative σ of every abundance. With Mg and O at 50 % each the
// rate's σ is r/√2 of it, so 7.0 ± 0.2 Ma with r = 10 % has σT = 7·√((0.2/7)² + 0.005) = 0.53 Ma.
TEST_F(BatchUncertaintyTest, CompositionSigmaColumn)
{
    file("noblegases_flat.json", kFlatDatabase);
    file("rock.json", R"({"Rock": {"Mg": 50.0, "O": 50.0}})");
    const std::string header = "sample,quantity,value,power,units,sigma,profile,age_isotope,"
                               "concentration,concentration_power,concentration_sigma,"
                               "composition_sigma_percent\n";
    struct Case
    {
        const char *name;
        const char *line;
        int exitCode;
        const char *sigma; // age_best_sigma; or a part of the message
    };
    const Case cases[] = {
        { "10 %", "S1,21Ne,0.5,-9,ccSTP/g/Ma,0.05,Rock,21Ne,3.5,-9,0.1,10\n", 0, "0.53" },
        { "blank: as before", "S1,21Ne,0.5,-9,ccSTP/g/Ma,0.05,Rock,21Ne,3.5,-9,0.1,\n", 0, "0.20" },
        { "negative", "S1,21Ne,0.5,-9,ccSTP/g/Ma,0.05,Rock,21Ne,3.5,-9,0.1,-1\n", 2,
            "composition sigma" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        file("composition.csv", header + row.line);
        const ToolRun result = run({ "composition.csv", "--database", "noblegases_flat.json",
            "--profiles", "rock.json", "--no-header" });
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        if (row.exitCode != 0) {
            EXPECT_NE(result.err.find(row.sigma), std::string::npos) << result.err;
            continue;
        }
        const std::vector<std::string> lines = dataLines(result.out);
        ASSERT_EQ(lines.size(), 2u);
        auto record = records(lines[0], { lines[1] }).front();
        EXPECT_EQ(record["age_best"], "7.00");
        EXPECT_EQ(record["age_best_sigma"], row.sigma);
    }
}

// The draws of one sample run on every thread; the numbers do not depend on how many.
TEST_F(BatchUncertaintyTest, MonteCarloTheSameOnAnyThreadCount)
{
    const std::vector<std::string> base { kExamples + "/samples_exposure.csv", "--database",
        kNobleGases, "--profiles", kProfiles, "--max-sigma", "2", "--monte-carlo", "400" };
    std::vector<std::string> outputs;
    for (const char *jobs : { "1", "2", "5" }) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), { "--seed", "11", "-j", jobs });
        const ToolRun result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        outputs.push_back(result.out.substr(result.out.find("# samples")));
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
    EXPECT_NE(outputs[0].find("# monte carlo: 400 draws per sample, seed 11;"), std::string::npos);
    EXPECT_NE(outputs[0].find("# monte carlo generator: mt19937_64"), std::string::npos);

    std::vector<std::string> other = base;
    other.insert(other.end(), { "--seed", "12" });
    const ToolRun reseeded = run(other);
    EXPECT_NE(reseeded.out.substr(reseeded.out.find("# samples")), outputs[0]);

    const std::vector<std::string> lines = dataLines(outputs[0]);
    const auto found = records(lines[0], std::vector<std::string>(lines.begin() + 1, lines.end()));
    for (auto record : found) {
        SCOPED_TRACE(record["sample"]);
        EXPECT_EQ(record["mc_draws"], "400");
        // The percentiles in order, the median near the age at the best row.
        const double p2 = std::stod(record["age_mc_p2_5"]);
        const double p16 = std::stod(record["age_mc_p16"]);
        const double median = std::stod(record["age_mc_median"]);
        const double p84 = std::stod(record["age_mc_p84"]);
        const double p97 = std::stod(record["age_mc_p97_5"]);
        EXPECT_LT(p2, p16);
        EXPECT_LT(p16, median);
        EXPECT_LT(median, p84);
        EXPECT_LT(p84, p97);
        EXPECT_GT(std::stod(record["age_mc_median_se"]), 0.0);
        const double best = std::stod(record["age_best"]);
        const double sigma = std::stod(record["age_best_sigma"]);
        EXPECT_NEAR(median, best, 2 * sigma);
        // The groups' shares add up to one with the draws in none of them.
        double shares = 0.0;
        std::istringstream groups(record["mc_groups"]);
        for (std::string part; std::getline(groups, part, ';');)
            shares += std::stod(part.substr(part.rfind(':') + 1));
        EXPECT_NEAR(shares, 1.0, 0.011) << record["mc_groups"];
    }
}

// The closed form: C = 2.00 exact over P ~ N(0.40, 0.06), that is over a model scale
// s ~ N(1, 0.15) of the rate: T's 16/50/84 % points are C/(P + σ) = 4.3478, C/P = 5.0000 and
// C/(P − σ) = 5.8824, and 2.5/97.5 % C/(P ± 1.96σ) = 3.8640 and 7.0821, each within three of its
// reported standard errors.
TEST_F(BatchUncertaintyTest, MonteCarloOfARatioOfUncertainNumbers)
{
    file("noblegases_flat.json", kFlatDatabase);
    file("rock.json", R"({"Rock": {"Mg": 100.0}})");
    file("one.csv",
        "sample,quantity,value,power,units,sigma,profile,age_isotope,concentration,"
        "concentration_power,concentration_units,model_uncertainty_percent\n"
        "T,21Ne,1.0,-9,ccSTP/g/Ma,0.1,Rock,21Ne,5.0,-9,ccSTP/g,15\n");
    const ToolRun result = run({ "one.csv", "--database", "noblegases_flat.json", "--profiles",
        "rock.json", "--no-header", "--monte-carlo", "40000", "--seed", "3" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = dataLines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    auto record = records(lines[0], { lines[1] }).front();
    const std::pair<const char *, double> expected[]
        = { { "p2_5", 2.0 / (0.40 + 1.96 * 0.06) }, { "p16", 2.0 / 0.46 }, { "median", 5.0 },
              { "p84", 2.0 / 0.34 }, { "p97_5", 2.0 / (0.40 - 1.96 * 0.06) } };
    for (const auto &[level, value] : expected) {
        SCOPED_TRACE(level);
        const double found = std::stod(record["age_mc_" + std::string(level)]);
        const double error = std::stod(record["age_mc_" + std::string(level) + "_se"]);
        EXPECT_GT(error, 0.0);
        EXPECT_LT(error, 0.05);
        EXPECT_NEAR(found, value, 3 * error);
    }
}

// With a composition σ the draws scatter the abundances too: for Mg and O at 50 % each and
// r = 10 %, P spreads by r/√2 to first order, so T = 7.0 Ma by 0.49 Ma; without it nothing of this
// sample's T is drawn (the grid's two rows have one rate, C no σ).
TEST_F(BatchUncertaintyTest, MonteCarloDrawsTheComposition)
{
    file("noblegases_flat.json", kFlatDatabase);
    file("rock.json", R"({"Rock": {"Mg": 50.0, "O": 50.0}})");
    struct Case
    {
        const char *name;
        const char *composition; // the composition_sigma_percent field
        double halfWidth; // (p84 − p16)/2
    };
    const Case cases[] = { { "10 %", "10", 7.0 * 0.1 / std::sqrt(2.0) }, { "none", "", 0.0 } };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        file("drawn.csv",
            std::string("sample,quantity,value,power,units,sigma,profile,age_isotope,"
                        "concentration,concentration_power,composition_sigma_percent\n"
                        "S1,21Ne,0.5,-9,ccSTP/g/Ma,0.05,Rock,21Ne,3.5,-9,")
                + row.composition + "\n");
        const ToolRun result = run({ "drawn.csv", "--database", "noblegases_flat.json",
            "--profiles", "rock.json", "--no-header", "--monte-carlo", "4000", "--seed", "9" });
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = dataLines(result.out);
        ASSERT_EQ(lines.size(), 2u);
        auto record = records(lines[0], { lines[1] }).front();
        const double half
            = (std::stod(record["age_mc_p84"]) - std::stod(record["age_mc_p16"])) / 2.0;
        EXPECT_NEAR(half, row.halfWidth, 0.06 * row.halfWidth + 1e-9);
        EXPECT_NEAR(std::stod(record["age_mc_median"]), 7.0, 0.05);
    }
}

// Only the half-life varies: A = 10 dpm/kg of 10Be on a rate of 20 dpm/kg, no other σ. Then the
// terrestrial age ln(P/A)/λ and the short exposure −ln(1 − A/P)/λ both equal T½ · ln 2 / ln 2 =
// T½, linear in it, so with T½ ~ N(1.0, σ) Ma their 16/50/84 % points are 1 − σ, 1, 1 + σ and
// their 2.5/97.5 % points 1 ∓ 1.96σ, each within three of its reported standard errors. A
// half-life without σ leaves every draw at 1 Ma; the draws are the same on any thread count.
TEST_F(BatchUncertaintyTest, MonteCarloDrawsTheHalfLife)
{
    const auto database = [](const std::string &sigma) {
        return R"({"chondrite": {"10Be": {"radius": [5, 10], "depthstart": [0, 0],
 "depthstop": [2, 2], "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
 "halfLife": {"value": 1.0, "sigma": )"
            + sigma + R"(, "units": "Ma", "source": "made up"},
 "elementalProductionRate": {"Mg": {"units": "dpm/kg", "productionRate": [20, 20]}}}}})";
    };
    file("rock.json", R"({"Rock": {"Mg": 100.0}})");
    file("decayed.csv",
        "sample,quantity,value,units,profile,radionuclide,activity,activity_units\n"
        "R,10Be,20,dpm/kg,Rock,10Be,10,dpm/kg\n");
    struct Case
    {
        const char *name;
        const char *sigma; // of T½, Ma
        double halfLifeSigma;
    };
    const Case cases[] = { { "1.0 ± 0.1 Ma", "0.1", 0.1 }, { "exact", "0", 0.0 } };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        file("radionuclides_flat.json", database(row.sigma));
        std::vector<std::string> outputs;
        for (const char *jobs : { "1", "3" }) {
            const ToolRun result = run(
                { "decayed.csv", "--database", "radionuclides_flat.json", "--profiles", "rock.json",
                    "--no-header", "--monte-carlo", "20000", "--seed", "5", "-j", jobs });
            ASSERT_EQ(result.exitCode, 0) << result.err;
            outputs.push_back(result.out);
        }
        EXPECT_EQ(outputs[1], outputs[0]);
        const std::vector<std::string> lines = dataLines(outputs[0]);
        ASSERT_EQ(lines.size(), 2u);
        auto record = records(lines[0], { lines[1] }).front();
        const double sigma = row.halfLifeSigma;
        const std::pair<const char *, double> expected[]
            = { { "p2_5", 1.0 - 1.959964 * sigma }, { "p16", 1.0 - sigma }, { "median", 1.0 },
                  { "p84", 1.0 + sigma }, { "p97_5", 1.0 + 1.959964 * sigma } };
        for (const char *age : { "terrestrial_age", "short_exposure_age" }) {
            for (const auto &[level, value] : expected) {
                SCOPED_TRACE(std::string(age) + " " + level);
                const std::string key = std::string(age) + "_mc_" + level;
                ASSERT_NE(record.count(key), 0u);
                const double found = std::stod(record[key]);
                const double error = std::stod(record[key + "_se"]);
                EXPECT_LT(error, 0.01);
                EXPECT_NEAR(found, value, std::max(3 * error, 1e-6));
            }
        }
    }
}

// Only x varies: an L chondrite (F = 1) at x = 1.11 ± 0.01 with exact 3He and 21Ne of 3.1e-7 and
// 6.5e-8 ccSTP/g. The relations' ages T21 = 6.5·(21.77x − 19.32)/1.61 and T3 = 31/(2.09 − 0.43x)
// (Ma) rise with x, so each percentile of T is T at that percentile of x, x0 + z·σx, within three
// of its reported standard errors. A model uncertainty of the grid's rates is not the relations'
// and leaves their ages' percentiles as they are.
TEST_F(BatchUncertaintyTest, MonteCarloDrawsTheShieldingIndicatorOfTheRelations)
{
    file("shielded.csv",
        "sample,quantity,value,sigma,profile,shielding_ratio,shielding_ratio_sigma,conc_3He,"
        "conc_21Ne\n"
        "L,22Ne/21Ne,1.11,0.01,L-Chondrite,1.11,0.01,3.1e-7,6.5e-8\n");
    const auto t21 = [](double x) { return 6.5 * (21.77 * x - 19.32) / 1.61; };
    const auto t3 = [](double x) { return 31.0 / (2.09 - 0.43 * x); };
    const std::pair<const char *, double> levels[] = { { "p2_5", -1.959964 }, { "p16", -1.0 },
        { "median", 0.0 }, { "p84", 1.0 }, { "p97_5", 1.959964 } };
    struct Case
    {
        const char *name;
        std::vector<std::string> options;
    };
    const Case cases[]
        = { { "no model term", {} }, { "the grid's model term", { "--model-uncertainty", "10" } } };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments { "shielded.csv", "--database", kNobleGases,
            "--profiles", kProfiles, "--relations", kExamples + "/relations/eugster1988.json",
            "--no-header", "--monte-carlo", "20000", "--seed", "7" };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ToolRun result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = dataLines(result.out);
        ASSERT_EQ(lines.size(), 2u);
        auto record = records(lines[0], { lines[1] }).front();
        for (const auto &[key, age] :
            { std::make_pair("T_21Ne", +t21), std::make_pair("T_3He", +t3) }) {
            for (const auto &[level, z] : levels) {
                SCOPED_TRACE(std::string(key) + " " + level);
                const std::string field = std::string(key) + "_mc_" + level;
                ASSERT_NE(record.count(field), 0u);
                const double found = std::stod(record[field]);
                const double error = std::stod(record[field + "_se"]);
                EXPECT_GT(error, 0.0);
                EXPECT_NEAR(found, age(1.11 + z * 0.01), 3 * error);
            }
        }
    }
}

TEST_F(BatchUncertaintyTest, MonteCarloOnlyForTheSummary)
{
    for (const char *form : { "--all-rows", "--groups" }) {
        const ToolRun refused = run({ kExamples + "/samples_exposure.csv", "--database",
            kNobleGases, "--profiles", kProfiles, "--monte-carlo", "10", form });
        EXPECT_EQ(refused.exitCode, 2) << form;
    }
}

} // namespace
