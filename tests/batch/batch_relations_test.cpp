// The real talveron-batch with a relation set: the empirical rates and ages of the samples that
// give x, the header lines of the set and of a database's metadata, the columns' checks, and a
// run that gives no x writing what it wrote before.
#include "batch/csv_fields.h"
#include "data/relations/relation_set_reader.h"
#include "provenance/file_digest.h"
#include "provenance/provenance.h"
#include "tool_test.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

const std::string kExamples = TALVERON_EXAMPLES_DIR;
const std::string kNobleGases = kExamples + "/noblegases_chondrite.json";
const std::string kProfiles = kExamples + "/profiles.json";
const std::string kRelations = kExamples + "/relations/eugster1988.json";

std::vector<std::map<std::string, std::string>> summaryRows(const std::string &out)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(out);
    std::vector<std::string> header;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('#', 0) == 0)
            continue;
        const std::vector<std::string> fields = talveron::batch::splitCsvLine(line).fields;
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

class BatchRelationsTest : public ToolTest
{
protected:
    ToolRun runWithRelations(const std::string &samples, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments { samples, "--database", kNobleGases, "--profiles",
            kProfiles, "--relations", kRelations };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run(arguments);
    }
};

TEST_F(BatchRelationsTest, AnLChondriteAt111GivesTheRatesOfTheEquations)
{
    const std::string samples = file("s.csv",
        "sample,quantity,value,profile,shielding_ratio,class\n"
        "BY-PROFILE,22Ne/21Ne,1.11,L-Chondrite,1.11,\n"
        "BY-CLASS,22Ne/21Ne,1.11,L-Chondrite,1.11,H\n");
    const ToolRun result = runWithRelations(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 2u);
    // By hand: 1.61/(21.77·1.11 − 19.32), 2.09 − 0.43·1.11, 0.125 − 0.071·1.11.
    EXPECT_EQ(rows[0].at("relation_class"), "L");
    EXPECT_EQ(rows[0].at("P_21Ne"), "0.33232");
    EXPECT_EQ(rows[0].at("P_3He"), "1.6127");
    EXPECT_EQ(rows[0].at("P_38Ar"), "0.04619");
    EXPECT_EQ(rows[0].at("P_21Ne_sigma"), "") << "no σ without a σ of x";
    EXPECT_EQ(rows[0].at("outside_calibration"), "");
    EXPECT_EQ(rows[0].at("bern_line_3He_21Ne"), "4.845");
    EXPECT_EQ(rows[1].at("relation_class"), "H");
    EXPECT_EQ(rows[1].at("P_21Ne"), "0.30906") << "F(H) = 0.93";
    // The units of each rate are in the header lines.
    EXPECT_NE(result.out.find("# relation 21Ne: P = F·1.61/(21.77x − 19.32) in 10^-8 ccSTP/g/Ma"),
        std::string::npos);
    EXPECT_NE(result.out.find("# relation 83Kr: P = F·0.0196/(0.62x − 0.53) in 10^-12 ccSTP/g/Ma"),
        std::string::npos);
    const std::optional<std::string> digest = talveron::sha256OfFile(kRelations);
    ASSERT_TRUE(digest);
    EXPECT_NE(result.out.find("# relations SHA-256: " + *digest + "\n"), std::string::npos);
}

TEST_F(BatchRelationsTest, AgesCarryTheSigmaOfXAndTheirConcordanceIsJudged)
{
    const std::string samples = file("s.csv",
        "sample,quantity,value,profile,shielding_ratio,shielding_ratio_sigma,conc_3He,"
        "conc_3He_sigma,conc_21Ne,conc_21Ne_sigma,conc_83Kr,conc_units\n"
        "AGES,22Ne/21Ne,1.10,L-Chondrite,1.10,0.01,3.0e-7,0.1e-7,6.5e-8,0.3e-8,,\n"
        "LOST,22Ne/21Ne,1.10,L-Chondrite,1.10,0.01,1.5e-7,0.05e-7,6.5e-8,0.1e-8,,\n"
        "KRYPTON,22Ne/21Ne,1.10,L-Chondrite,1.10,,,,,,2.6867811e7,atoms/g\n");
    const ToolRun result = runWithRelations(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 3u);
    // σx = 0.01 at x = 1.10 is 4.7 % of P21: 0.3480 ± 0.0164.
    EXPECT_EQ(rows[0].at("P_21Ne"), "0.34796");
    EXPECT_EQ(rows[0].at("P_21Ne_sigma"), "0.016");
    // T21 = 6.5/0.34796 = 18.68 Ma, σT from 4.6 % of C and 4.7 % of P.
    EXPECT_EQ(rows[0].at("T_21Ne"), "18.7");
    EXPECT_EQ(rows[0].at("T_21Ne_sigma"), "1.2");
    EXPECT_EQ(rows[0].at("measured_3He_21Ne"), "4.615");
    EXPECT_EQ(rows[0].at("warnings"), "") << "one concordance concentration is no problem here";
    EXPECT_EQ(rows[1].at("T3_T21_relation"), "0.50");
    EXPECT_NE(rows[1].at("warnings").find("possible 3He loss"), std::string::npos);
    // 1e-12 ccSTP/g of 83Kr given in atoms/g.
    EXPECT_EQ(rows[2].at("T_83Kr"), "7.755") << rows[2].at("P_83Kr");
}

TEST_F(BatchRelationsTest, PolesRangesAndTheSodiumCorrectionAreSaidPerSample)
{
    const std::string samples = file("s.csv",
        "sample,quantity,value,profile,shielding_ratio,sodium_share,sodium_correction\n"
        "POLE,22Ne/21Ne,1.11,L-Chondrite,0.86,,\n"
        "OUTSIDE,22Ne/21Ne,1.11,L-Chondrite,1.30,,\n"
        "SHARE,22Ne/21Ne,1.11,L-Chondrite,1.11,0.05,\n"
        "WEIGHED,22Ne/21Ne,1.11,L-Chondrite,1.11,,yes\n"
        "LOW-EDGE,22Ne/21Ne,1.11,L-Chondrite,1.08,,\n"
        "HIGH-EDGE,22Ne/21Ne,1.11,L-Chondrite,1.25,,\n");
    const ToolRun result = runWithRelations(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 6u);
    // The range's edges belong to it.
    EXPECT_EQ(rows[4].at("outside_calibration"), "");
    EXPECT_EQ(rows[5].at("outside_calibration"), "");
    // 0.86 lies below the 21Ne pole (0.8875) and above the 83Kr one (0.8548).
    EXPECT_EQ(rows[0].at("P_21Ne"), "");
    EXPECT_NE(rows[0].at("P_83Kr"), "");
    EXPECT_NE(rows[0].at("warnings").find("at or below the pole of the 21Ne relation"),
        std::string::npos);
    EXPECT_EQ(rows[0].at("outside_calibration"), "3He 38Ar 83Kr 126Xe");
    EXPECT_EQ(rows[1].at("outside_calibration"), "3He 21Ne 38Ar 83Kr 126Xe");
    EXPECT_NE(rows[1].at("P_21Ne"), "") << "flagged, not refused";
    // x_corr = (1.11 − 2.9·0.05)/0.95.
    EXPECT_EQ(rows[2].at("shielding_ratio_used"), "1.0158");
    EXPECT_EQ(rows[2].at("sodium_share"), "0.05");
    EXPECT_EQ(rows[2].at("shielding_ratio_shift"), "-0.0942");
    // f_Na of the L chondrite by the example database's 21Ne rates: a few per cent.
    const double share = std::stod(rows[3].at("sodium_share"));
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 0.1);
    EXPECT_LT(std::stod(rows[3].at("shielding_ratio_used")), 1.11);
}

TEST_F(BatchRelationsTest, TheGridsRateStandsBesideTheRelationsAtTheRowsThatFit)
{
    const std::string samples = file("s.csv",
        "sample,quantity,value,power,profile,shielding_ratio\n"
        "ABS,21Ne,2.9,-9,L-Chondrite,1.11\n");
    const ToolRun result = runWithRelations(samples, { "--max-percent", "2" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 1u);
    // The best row's 21Ne rate, 10^9 in the table, 10^-8 beside the relation.
    const double calculated = std::stod(rows[0].at("calculated"));
    EXPECT_NEAR(std::stod(rows[0].at("P_21Ne_grid_best")), calculated / 10.0, 1e-4);
    EXPECT_LE(std::stod(rows[0].at("P_21Ne_grid_min")), std::stod(rows[0].at("P_21Ne_grid_best")));
    EXPECT_GE(std::stod(rows[0].at("P_21Ne_grid_max")), std::stod(rows[0].at("P_21Ne_grid_best")));
    // Within 2 %: every such row's rate lies within 2 % of the measured 0.29.
    EXPECT_GE(std::stod(rows[0].at("P_21Ne_grid_min")), 0.29 * 0.98 - 1e-4);
    EXPECT_LE(std::stod(rows[0].at("P_21Ne_grid_max")), 0.29 * 1.02 + 1e-4);
}

// Each thread's evaluator keeps its own means of the 21Ne rates: any number of threads writes
// the same bytes.
TEST_F(BatchRelationsTest, ThreadsWriteTheSameBytesAsOne)
{
    std::string text = "sample,quantity,value,profile,shielding_ratio,shielding_ratio_sigma,"
                       "sodium_correction,conc_21Ne,conc_21Ne_sigma\n";
    for (int i = 0; i < 600; ++i)
        text += "S" + std::to_string(i) + ",22Ne/21Ne," + std::to_string(1.08 + 0.0002 * i)
            + (i % 2 ? ",L-Chondrite," : ",H-Chondrite,") + std::to_string(1.08 + 0.0002 * i)
            + ",0.01," + (i % 3 ? "yes" : "") + ",6.5e-8,3e-9\n";
    const std::string samples = file("many.csv", text);
    const ToolRun one = runWithRelations(samples, { "--no-header", "-j", "1" });
    const ToolRun four = runWithRelations(samples, { "--no-header", "-j", "4" });
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, four.out);
    EXPECT_EQ(summaryRows(one.out).size(), 600u);
}

TEST_F(BatchRelationsTest, ARunWithoutXWritesWhatItWroteBefore)
{
    for (const char *name : { "samples.csv", "samples_exposure.csv", "samples_pairs.csv" }) {
        SCOPED_TRACE(name);
        const std::vector<std::string> common { kExamples + "/" + name, "--database", kNobleGases,
            "--profiles", kProfiles, "--max-sigma", "2", "--no-header" };
        std::vector<std::string> with = common;
        with.insert(with.end(), { "--relations", kRelations });
        const ToolRun plain = run(common);
        const ToolRun relations = run(with);
        EXPECT_EQ(plain.exitCode, relations.exitCode);
        EXPECT_EQ(plain.out, relations.out);
        EXPECT_EQ(plain.err, relations.err);
    }
}

TEST_F(BatchRelationsTest, TheColumnsAreCheckedAsTheOthersAre)
{
    struct Row
    {
        const char *name;
        const char *header;
        const char *line;
        bool relations;
        const char *message; // on standard error, after "s.csv:2:"
    };
    const Row rows[] = {
        { "x without a relation set", "shielding_ratio", "1.11", false,
            "5: an input of the empirical relations needs a relation set (--relations)" },
        { "a class the set lacks", "shielding_ratio,class", "1.11,XY", true,
            "6: unknown class 'XY' (the relation set has CI, CM, CO, CV, H, L, LL, EH, EL)" },
        { "a negative x", "shielding_ratio", "-1", true, "5: negative shielding ratio '-1'" },
        { "σx without x", "shielding_ratio,shielding_ratio_sigma", ",0.01", true,
            "6: a shielding ratio sigma without a shielding_ratio" },
        { "a class without x", "shielding_ratio,class", ",L", true,
            "6: a class without a shielding_ratio" },
        { "f_Na of 1", "shielding_ratio,sodium_share", "1.11,1", true,
            "6: bad sodium share '1' (0 to below 1)" },
        { "a correction that is no answer", "shielding_ratio,sodium_correction", "1.11,maybe", true,
            "6: bad sodium_correction 'maybe' (yes or no)" },
        { "σ of 83Kr without 83Kr", "shielding_ratio,conc_83Kr,conc_83Kr_sigma", "1.11,,1e-12",
            true, "7: conc_83Kr_sigma without conc_83Kr" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string samples = file("s.csv",
            std::string("sample,quantity,value,profile,") + row.header
                + "\nS,22Ne/21Ne,1.11,L-Chondrite," + row.line + "\n");
        std::vector<std::string> arguments { samples, "--database", kNobleGases, "--profiles",
            kProfiles };
        if (row.relations)
            arguments.insert(arguments.end(), { "--relations", kRelations });
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(samples + ":2:" + row.message), std::string::npos) << result.err;
    }
}

// 83Kr and 126Xe are read as the concordance's gases are, but only the relations use them: said.
TEST_F(BatchRelationsTest, HeavyGasesWithoutTheRelationsAreSaidToGiveNothing)
{
    const std::string samples = file(
        "s.csv", "sample,quantity,value,profile,conc_83Kr\nS,22Ne/21Ne,1.11,L-Chondrite,1e-12\n");
    const ToolRun result = run({ samples, "--database", kNobleGases, "--profiles", kProfiles });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].at("warnings").find("83Kr and 126Xe give exposure ages only with a relation"),
        std::string::npos);
    EXPECT_EQ(rows[0].count("T3"), 0u) << "no concordance fields for them";
}

TEST_F(BatchRelationsTest, ASetThatCannotBeUsedEndsTheRun)
{
    const std::string samples
        = file("s.csv", "sample,quantity,value,profile\nS,22Ne/21Ne,1.11,L-Chondrite\n");
    const std::string broken = file("broken.json",
        "{\"formatVersion\": 1, \"source\": {\"citation\": \"x\"}, \"shieldingIndicator\": "
        "\"(22Ne/21Ne)c\", \"nuclides\": {\"21Ne\": {\"form\": \"linear\", \"a\": 1, \"b\": "
        "\"two\"}}}");
    const ToolRun bad = run(
        { samples, "--database", kNobleGases, "--profiles", kProfiles, "--relations", broken });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("member nuclides.21Ne.b"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "") << "nothing written";
    const ToolRun missing = run({ samples, "--database", kNobleGases, "--profiles", kProfiles,
        "--relations", dir.file("none.json") });
    EXPECT_EQ(missing.exitCode, 1) << missing.err;
    // The output must not replace the set.
    const ToolRun over = run({ samples, "--database", kNobleGases, "--profiles", kProfiles,
        "--relations", broken, "-o", broken });
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_NE(over.err.find("it is the relation set"), std::string::npos) << over.err;
}

TEST_F(BatchRelationsTest, ADatabasesMetadataIsInTheHeaderLines)
{
    const std::string samples
        = file("s.csv", "sample,quantity,value,profile\nS,22Ne/21Ne,1.11,L-Chondrite\n");
    const ToolRun imported = run({ samples, "--database",
        kExamples + "/import/model_table_noblegases.json", "--profiles", kProfiles });
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.out.find("\n# database model: "), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("\n# database reference: "), std::string::npos);
    const ToolRun plain = run({ samples, "--database", kNobleGases, "--profiles", kProfiles });
    EXPECT_EQ(plain.out.find("# database model"), std::string::npos);
}

// The window's export header: the set with its digest and the relations' inputs, only while a
// set is read; a database's metadata only while it has some.
TEST(ExportProvenanceTest, NamesTheRelationSetAndItsInputsOnlyWhileGiven)
{
    talveron::Settings settings;
    talveron::ExportInputs inputs;
    inputs.program = "Talveron 1.0";
    inputs.settings = &settings;
    inputs.databasePath = kNobleGases;
    const std::string plain = talveron::exportProvenance(inputs);
    for (const char *word : { "# relation", "# shielding", "# chemistry", "# database model" })
        EXPECT_EQ(plain.find(word), std::string::npos) << word;

    const talveron::relations::RelationSetReadResult read
        = talveron::relations::loadRelationSet(kRelations);
    ASSERT_TRUE(read.ok()) << read.error;
    talveron::ExportSources sources;
    sources.relations = &*read.set;
    sources.relationsPath = kRelations;
    settings.set("shieldingRatio_value", talveron::JsonValue(1.11));
    settings.set("shieldingRatio_sigma", talveron::JsonValue(0.01));
    talveron::DatabaseMetadata metadata;
    metadata.fields = { { "model", "A model" }, { "gcrNormalisation", "none" } };
    sources.databaseMetadata = &metadata;
    const std::string given = talveron::exportProvenance(inputs, sources);
    for (const std::string &line : { "# relations: " + kRelations + "\n",
             "# relations SHA-256: " + talveron::sha256OfFile(kRelations).value_or("?") + "\n",
             std::string("# shielding ratio (22Ne/21Ne)c: 1.11 ± 0.01\n"),
             std::string("# chemistry class: from the profile\n"),
             std::string("# database model: A model\n"),
             std::string("# database GCR normalisation: none\n") })
        EXPECT_NE(given.find(line), std::string::npos) << line << given;
}

// Raw neon of half air, half cosmogenic (0.85, 0.90): (22Ne/21Ne)c = 1/0.9 gives x to a line
// that leaves shielding_ratio blank, with the separation's σ unless the line gives one; the
// survey sees that x, as no line of this run gives one itself.
TEST_F(BatchRelationsTest, SeparatedNeonGivesTheShieldingRatioALineLeavesBlank)
{
    const std::string header = "sample,quantity,value,profile,ne22,ne20_22,ne20_22_sigma,"
                               "ne21_22,trapped_ne,cosmogenic_ne20_22,shielding_ratio,"
                               "shielding_ratio_sigma,class\n";
    const std::string gas = ",22Ne/21Ne,,L-Chondrite,1e-8,5.3250,0.02,0.464500,air,0.85,";
    const std::string samples
        = file("s.csv", header + "FED" + gas + ",,L\n" + "FED-SIGMA" + gas + ",0.01,L\n");
    const ToolRun result = runWithRelations(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 2u) << result.out;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.at("sample"));
        // By hand: 1.61/(21.77·1.111111 − 19.32) = 0.330671.
        EXPECT_EQ(row.at("P_21Ne"), "0.33067");
        EXPECT_EQ(row.at("relation_class"), "L");
        EXPECT_EQ(row.at("separation_fed"), "value; shielding_ratio");
    }
    EXPECT_NE(rows[0].at("P_21Ne_sigma"), "") << "the separated ratio's σ";
    // σP/P = 21.77·0.01/4.868889 = 4.47 %.
    EXPECT_EQ(rows[1].at("P_21Ne_sigma"), "0.015") << "the line's own σ stays";
    EXPECT_NE(result.out.find("# relations SHA-256: "), std::string::npos);
}

TEST_F(BatchRelationsTest, AShieldingRatioTheLineGivesStaysBesideRawNeon)
{
    const std::string samples = file("s.csv",
        "sample,quantity,value,profile,ne22,ne20_22,ne21_22,trapped_ne,cosmogenic_ne20_22,"
        "shielding_ratio,class\n"
        "OWN,22Ne/21Ne,,L-Chondrite,1e-8,5.3250,0.464500,air,0.85,1.10,L\n");
    const ToolRun result = runWithRelations(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 1u) << result.out;
    EXPECT_EQ(rows[0].at("P_21Ne"), "0.34796") << "1.61/(21.77·1.10 − 19.32)";
    EXPECT_EQ(rows[0].at("separation_fed"), "value");
}

} // namespace
