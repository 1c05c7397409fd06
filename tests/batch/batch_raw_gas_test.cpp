// Measured noble gases through the real tool: separated before the calculation, feeding the
// inputs a line leaves blank, with the separated values, refusals and picks in the output.
#include "batch/csv_fields.h"
#include "tool_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

const std::string kExamples = TALVERON_EXAMPLES_DIR;
const std::string kNobleGases = kExamples + "/noblegases_chondrite.json";
const std::string kProfiles = kExamples + "/profiles.json";

std::vector<std::string> linesOf(const std::string &text, bool comments)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if ((line.rfind('#', 0) == 0) == comments)
            lines.push_back(line);
    return lines;
}

// A field of a summary line by its header name; "(no column)" without the column.
std::string field(const std::vector<std::string> &rows, std::size_t row, const std::string &name)
{
    const std::vector<std::string> header = talveron::batch::splitCsvLine(rows[0]).fields;
    const std::vector<std::string> fields = talveron::batch::splitCsvLine(rows[row]).fields;
    const auto at = std::find(header.begin(), header.end(), name);
    if (at == header.end())
        return "(no column)";
    const auto index = static_cast<std::size_t>(at - header.begin());
    return index < fields.size() ? fields[index] : std::string("(missing)");
}

class BatchRawGasTest : public ToolTest
{
protected:
    ToolRun runSamples(const std::string &samples, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments { file("samples.csv", samples), "--database",
            kNobleGases, "--profiles", kProfiles };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run(arguments);
    }
};

// Air (9.80, 0.0290) mixed with cosmogenic neon (0.85, 0.90) at known shares: the separation
// gives the share back and (22Ne/21Ne)c = 1/0.9, which becomes the measured ratio of a line that
// leaves its value blank, and 22Ne_m·D the concentration of its 21Ne exposure age.
TEST_F(BatchRawGasTest, HandBuiltMixturesGiveTheirShareAndFeedTheBlankInputs)
{
    struct Mixture
    {
        const char *share, *ne20_22, *ne21_22, *ne21c;
    };
    const Mixture mixtures[] = {
        { "0.2", "8.0100", "0.203200", "1.8e-09" },
        { "0.5", "5.3250", "0.464500", "4.5e-09" },
        { "0.8", "2.6400", "0.725800", "7.2e-09" },
        { "0.95", "1.29750", "0.856450", "8.55e-09" },
    };
    std::string samples = "sample,quantity,value,profile,ne22,ne20_22,ne21_22,trapped_ne,"
                          "cosmogenic_ne20_22,age_isotope,concentration\n";
    for (const Mixture &m : mixtures)
        samples += std::string("f") + m.share + ",22Ne/21Ne,,L-Chondrite,1e-8," + m.ne20_22 + ","
            + m.ne21_22 + ",air,0.85,21Ne,\n";
    const ToolRun result = runSamples(samples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> rows = linesOf(result.out, false);
    ASSERT_EQ(rows.size(), 5u) << result.out;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i + 1]);
        EXPECT_EQ(field(rows, i + 1, "f22"), mixtures[i].share);
        EXPECT_EQ(field(rows, i + 1, "ne22_21_c"), "1.111");
        EXPECT_EQ(field(rows, i + 1, "measured"), "1.1111");
        EXPECT_EQ(field(rows, i + 1, "ne21_c"), mixtures[i].ne21c);
        EXPECT_EQ(field(rows, i + 1, "age_isotope"), "21Ne");
        EXPECT_NE(field(rows, i + 1, "age_best"), "");
        EXPECT_EQ(field(rows, i + 1, "separation_fed"), "value; concentration");
        EXPECT_EQ(field(rows, i + 1, "separation_refusal"), "");
        EXPECT_EQ(field(rows, i + 1, "gas_units"), "ccSTP/g");
    }
    // The picks, each once, and the library with its digest.
    const std::vector<std::string> header = linesOf(result.out, true);
    const auto has = [&](const std::string &start) {
        return std::any_of(header.begin(), header.end(),
            [&](const std::string &line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("# end-members: " + kExamples + "/end_members.json")) << result.out;
    EXPECT_TRUE(has("# end-members SHA-256: ")) << result.out;
    EXPECT_TRUE(has("# end-member pick: trapped 20Ne/22Ne = 9.8 (air; ")) << result.out;
    EXPECT_TRUE(has("# end-member pick: cosmogenic 20Ne/22Ne = 0.85 (chosen)")) << result.out;
    EXPECT_EQ(std::count_if(header.begin(), header.end(),
                  [](const std::string &line) { return line.rfind("# end-member pick:", 0) == 0; }),
        3)
        << result.out;
}

// Argon 36/38 = 2.98120 between air (5.3124) and cosmogenic 0.65 is half cosmogenic; with 3He
// (no trapped helium) the three separated amounts give the concordance without conc_ columns.
TEST_F(BatchRawGasTest, ArgonShareAndTheConcordanceFromSeparatedAmounts)
{
    const ToolRun result = runSamples(
        "sample,quantity,value,profile,ne22,ne20_22,ne21_22,trapped_ne,cosmogenic_ne20_22,"
        "ar38,ar36_38,trapped_ar,cosmogenic_ar36_38,he3\n"
        "A,22Ne/21Ne,1.11,L-Chondrite,1e-8,5.3250,0.464500,air,0.85,4e-9,2.98120,air,0.65,4e-8\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> rows = linesOf(result.out, false);
    ASSERT_EQ(rows.size(), 2u) << result.out;
    // The air of the library is 5.305 ± 0.008; 5.3124 is the top of its range: f38 then is
    // (5.305 − 2.9812)/(5.305 − 0.65), rounded with its σ.
    EXPECT_EQ(field(rows, 1, "f38").substr(0, 4), "0.49");
    EXPECT_EQ(field(rows, 1, "he3_c"), "4e-08");
    EXPECT_EQ(field(rows, 1, "separation_fed"), "conc_3He; conc_21Ne; conc_38Ar");
    EXPECT_NE(field(rows, 1, "T3"), "");
    EXPECT_NE(field(rows, 1, "T21"), "");
    EXPECT_NE(field(rows, 1, "T38"), "");
    // The line's own value stays: it was given.
    EXPECT_EQ(field(rows, 1, "measured"), "1.11");
}

// A library whose air gives 36/38 = 5.3124 exactly: the issue's argon case gives f38 = 0.5.
TEST_F(BatchRawGasTest, ALibraryOfOnesOwnIsReadAndNamed)
{
    const std::string library = file("ends.json", R"({"end_members": [
        {"id": "air", "kind": "trapped", "source": "test", "values": {"ar36_38": 5.3124}},
        {"id": "c", "kind": "cosmogenic", "source": "test", "values": {"ar36_38": 0.65}}]})");
    const ToolRun result = runSamples("sample,quantity,value,profile,ar38,ar36_38,trapped_ar\n"
                                      "A,22Ne/21Ne,1.11,L-Chondrite,4e-9,2.98120,air\n",
        { "--end-members", library });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> rows = linesOf(result.out, false);
    EXPECT_EQ(field(rows, 1, "f38"), "0.5");
    EXPECT_EQ(field(rows, 1, "ar38_c"), "2e-09");
    EXPECT_EQ(field(rows, 1, "ar36_c"), "1.3e-09");
    EXPECT_NE(result.out.find("# end-members: " + library + "\n"), std::string::npos) << result.out;

    // Asked for, it is recorded even when no line has raw gas.
    const ToolRun unused
        = runSamples("sample,quantity,value,profile\nA,22Ne/21Ne,1.11,L-Chondrite\n",
            { "--end-members", library });
    ASSERT_EQ(unused.exitCode, 0) << unused.err;
    EXPECT_NE(unused.out.find("# end-members: " + library + "\n# end-members SHA-256: "),
        std::string::npos)
        << unused.out;
    EXPECT_EQ(unused.out.find("# end-member pick:"), std::string::npos);

    // A library that is refused stops the run, naming the file.
    const std::string broken = file("broken.json", R"({"end_members": [{"id": ""}]})");
    const ToolRun refused
        = runSamples("sample,quantity,value,profile\nA,22Ne/21Ne,1.11,L-Chondrite\n",
            { "--end-members", broken });
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(
        refused.err.find("Failed to load end-members from '" + broken + "'"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

// A point outside the mixing triangle is reported in its line and feeds nothing; a line that
// needs its value from it is refused with the reason; a flag is said of solar-cosmic-ray neon.
TEST_F(BatchRawGasTest, RefusalsAndFlagsAreReported)
{
    const ToolRun result
        = runSamples("sample,quantity,value,profile,ne20_22,ne21_22,trapped_ne,cosmogenic_ne20_22\n"
                     "outside,22Ne/21Ne,1.1,L-Chondrite,10.5,0.03,air,0.85\n"
                     "needs,22Ne/21Ne,,L-Chondrite,10.5,0.03,air,0.85\n"
                     "solar,22Ne/21Ne,,L-Chondrite,5.325,0.3645,air,0.85\n");
    EXPECT_EQ(result.exitCode, 2) << result.err;
    const std::vector<std::string> rows = linesOf(result.out, false);
    ASSERT_EQ(rows.size(), 3u) << result.out;
    EXPECT_NE(field(rows, 1, "separation_refusal").find("outside the mixing triangle"),
        std::string::npos);
    EXPECT_EQ(field(rows, 1, "f22"), "");
    EXPECT_EQ(field(rows, 1, "separation_fed"), "");
    EXPECT_NE(result.err.find("samples.csv:3:3: no value, and the separated gas gives none for "
                              "'22Ne/21Ne' (neon: "),
        std::string::npos)
        << result.err;
    EXPECT_EQ(field(rows, 2, "sample"), "solar");
    EXPECT_EQ(field(rows, 2, "separation_flags"),
        "neon: (22Ne/21Ne)c = 1.42857 > 1.25: solar cosmic-ray neon likely; "
        "galactic-cosmic-ray models do not apply.");
}

// A value the line gives is used as given; the separated one only fills blanks.
TEST_F(BatchRawGasTest, AGivenValueOverridesTheSeparatedOne)
{
    const ToolRun result = runSamples(
        "sample,quantity,value,sigma,profile,ne22,ne20_22,ne20_22_sigma,ne21_22,"
        "ne21_22_sigma,trapped_ne,age_isotope,concentration\n"
        "own,22Ne/21Ne,1.2,0.01,L-Chondrite,1e-8,5.325,0.02,0.4645,0.002,air,21Ne,3e-9\n"
        "fed,22Ne/21Ne,,,L-Chondrite,1e-8,5.325,0.02,0.4645,0.002,air,21Ne,\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> rows = linesOf(result.out, false);
    ASSERT_EQ(rows.size(), 3u) << result.out;
    EXPECT_EQ(field(rows, 1, "measured"), "1.2");
    EXPECT_EQ(field(rows, 1, "separation_fed"), "");
    EXPECT_EQ(field(rows, 2, "separation_fed"), "value; concentration");
    // The fed ratio brings its σ, by which the line is judged.
    EXPECT_NE(field(rows, 2, "ne22_21_c_sigma"), "");
    EXPECT_EQ(field(rows, 2, "fit_rule").find("sigma") != std::string::npos
            || field(rows, 2, "fit_rule").find("σ") != std::string::npos,
        true)
        << field(rows, 2, "fit_rule");
}

// Lines whose raw gas does not go together are refused at the field at fault.
TEST_F(BatchRawGasTest, InputsThatDoNotGoTogetherAreRefusedAtTheirField)
{
    struct Case
    {
        const char *name, *line, *message;
    };
    const Case cases[] = {
        { "unknown end-member", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,0.46,,rock,,",
            "samples.csv:2:8: The end-member 'rock' is not in the end-member library." },
        { "cosmogenic as trapped", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,0.46,,cosmogenic,,",
            "samples.csv:2:8: The end-member 'cosmogenic' is cosmogenic, not a trapped "
            "component." },
        { "no trapped neon", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,0.46,,,,",
            "samples.csv:2:8: neon needs its trapped end-member" },
        { "one ratio only", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,,,air,,",
            "samples.csv:2:6: neon needs its measured 21Ne/22Ne (ne21_22)" },
        { "sigma without value", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,0.46,,air,,0.1",
            "samples.csv:2:10: he3_sigma without its value" },
        { "bad correlation", "A,22Ne/21Ne,1.1,L-Chondrite,5.3,0.46,2,air,,",
            "samples.csv:2:7: bad number '2' for the correlation" },
        // The header has no he3 column: its first raw-gas column is pointed at.
        { "trapped helium without 3He", "A,22Ne/21Ne,1.1,L-Chondrite,,,,,solar_wind,",
            "samples.csv:2:5: helium needs its measured 3He (he3)" },
        { "blank value without gas", "A,22Ne/21Ne,,L-Chondrite,,,,,,",
            "samples.csv:2:3: bad number '' for the value" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = runSamples(
            std::string("sample,quantity,value,profile,ne20_22,ne21_22,ne_correlation,trapped_ne,"
                        "trapped_he,he3_sigma\n")
            + c.line + "\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// A file with the columns left blank, or without them, writes what it always has; the threads
// give the same bytes with raw gas as one does.
TEST_F(BatchRawGasTest, BlankColumnsAskForNothingAndThreadsAgree)
{
    const ToolRun plain = runSamples(
        "sample,quantity,value,profile\nA,22Ne/21Ne,1.1,L-Chondrite\n", { "--no-header" });
    const ToolRun blank = runSamples("sample,quantity,value,profile,ne20_22,ne21_22,trapped_ne\nA,"
                                     "22Ne/21Ne,1.1,L-Chondrite,,,\n",
        { "--no-header" });
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(blank.out, plain.out);

    // A blank second value of a 22Ne/21Ne second quantity is fed too; the other forms of output
    // take such a file as well.
    const std::string second = "sample,quantity,value,profile,second_quantity,second_value,"
                               "ne20_22,ne21_22,trapped_ne\n"
                               "A,21Ne,0.27,L-Chondrite,22Ne/21Ne,,5.325,0.4645,air\n";
    const ToolRun fedSecond = runSamples(second, { "--no-header" });
    ASSERT_EQ(fedSecond.exitCode, 0) << fedSecond.err;
    const std::vector<std::string> secondRows = linesOf(fedSecond.out, false);
    EXPECT_EQ(field(secondRows, 1, "separation_fed"), "second_value");
    EXPECT_NE(field(secondRows, 1, "rows_fit_both"), "");
    for (const char *form : { "--groups", "--all-rows" }) {
        SCOPED_TRACE(form);
        const ToolRun other = runSamples(second, { form });
        EXPECT_EQ(other.exitCode, 0) << other.err;
        EXPECT_NE(other.out.find("# end-members SHA-256: "), std::string::npos);
    }

    std::string samples = "sample,quantity,value,profile,ne22,ne20_22,ne21_22,trapped_ne,"
                          "ar36_38,trapped_ar\n";
    for (int i = 0; i < 700; ++i)
        samples += "S" + std::to_string(i) + ",22Ne/21Ne,,L-Chondrite,1e-8,"
            + std::to_string(2.0 + (i % 50) * 0.1) + ",0.5," + (i % 2 ? "air" : "q") + ","
            + (i > 600 ? "3.1,air" : ",") + "\n";
    const ToolRun one = runSamples(samples, { "-j", "1" });
    const ToolRun four = runSamples(samples, { "-j", "4" });
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, four.out);
    EXPECT_NE(four.out.find("# end-member pick: trapped 36Ar/38Ar"), std::string::npos);
}

} // namespace
