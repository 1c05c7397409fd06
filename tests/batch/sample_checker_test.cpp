#include "batch/csv_fields.h"
#include "batch/sample_checker.h"
#include "batch/sample_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talveron::batch {
namespace {

SampleVocabulary vocabulary()
{
    SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne" };
    vocabulary.elements = { "Mg", "Si", "Fe" };
    vocabulary.units = { "ccSTP/g/Ma", "atoms/g/yr" };
    vocabulary.profiles = { "L-Chondrite" };
    vocabulary.hasRepository = true;
    vocabulary.tableUnits = "ccSTP/g/Ma";
    vocabulary.tablePower = 9;
    return vocabulary;
}

using Texts = std::vector<std::string>;

// Fields given by name must meet the checks a samples file meets: the same error at the same
// line and field, or the same sample, as the header row and line they would be written as.
TEST(SampleCheckerTest, NamedFieldsAreCheckedAsTheLineOfAFile)
{
    struct Case
    {
        const char *name;
        Texts names;
        Texts values;
    };
    const Texts plain { "sample", "quantity", "value", "power", "profile" };
    const Case cases[] = {
        { "a profile", plain, { "L-01", "21Ne", "0.27", "-8", "L-Chondrite" } },
        { "abundances and blanks around fields",
            { "sample", "quantity", "value", "power", " Mg ", "Si", "Fe" },
            { " L-02 ", "21Ne", " 0.27", "-8", "15", "18.0", "" } },
        { "a ratio with a sigma", { "sample", "quantity", "value", "sigma", "profile" },
            { "L-03", "22Ne / 21Ne", "1.11", "0.01", "L-Chondrite" } },
        { "line breaks in a name, then a bad field on a later line", plain,
            { "a\r\nb\rc", "21Ne", "0.27", "1.5", "L-Chondrite" } },
        { "a comment mark and a comma in the name", plain,
            { "#1, \"x\"", "21Ne", "0.27", "-8", "L-Chondrite" } },
        { "a NUL byte in a value", plain,
            { "L-04", std::string("21\0Ne", 5), "0.27", "-8", "L-Chondrite" } },
        { "a NUL byte in a name", { "sample", "quantity", "value", std::string("M\0g", 3) },
            { "L-05", "21Ne", "0.27", "1" } },
        { "invalid UTF-8", plain, { "L-\xff", "21Ne", "0.27", "-8", "L-Chondrite" } },
        { "an unknown column", { "sample", "quantity", "value", "Xx", "Mg" },
            { "L-06", "21Ne", "0.27", "1", "2" } },
        { "a column twice", { "sample", "quantity", "value", "Mg", "sample" },
            { "L-07", "21Ne", "0.27", "1", "L-07" } },
        { "no composition", { "sample", "quantity", "value" }, { "L-08", "21Ne", "0.27" } },
        { "a ratio with a power", plain, { "L-09", "22Ne/21Ne", "1.1", "2", "L-Chondrite" } },
        { "a value beyond the table's numbers", plain,
            { "L-10", "21Ne", "1e300", "99", "L-Chondrite" } },
        // Quotation marks count twice, and the quotes around the field as well.
        { "a line just within a record's length", plain,
            { std::string(524000, '"'), "21Ne", "0.27", "-8", "L-Chondrite" } },
        { "a line beyond a record's length", plain,
            { std::string(524300, '"'), "21Ne", "0.27", "-8", "L-Chondrite" } },
        { "both sigmas", { "sample", "quantity", "value", "sigma", "sigma_percent", "Mg" },
            { "L-11", "21Ne", "0.27", "0.01", "2", "15" } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SampleReader reader("calculate()", vocabulary());
        const SampleReader::Result read
            = reader.read(csvLine(row.names) + csvLine(row.values), true);
        SampleChecker checker("calculate()", vocabulary());
        Sample sample;
        const std::optional<InputError> rejected
            = checker.checkNamed(row.names, row.values, sample);
        ASSERT_EQ(rejected.has_value(), !read.errors.empty());
        if (rejected) {
            EXPECT_EQ(rejected->text(), read.errors.front().text());
            continue;
        }
        ASSERT_EQ(read.samples.size(), 1u);
        const Sample &fromFile = read.samples.front();
        EXPECT_EQ(sample.name, fromFile.name);
        EXPECT_EQ(sample.line, fromFile.line);
        EXPECT_EQ(sample.profile(), fromFile.profile());
        EXPECT_EQ(sample.composition, fromFile.composition);
        EXPECT_EQ(sample.quantity(), fromFile.quantity());
        EXPECT_EQ(sample.value(), fromFile.value());
        EXPECT_EQ(sample.power(), fromFile.power());
        EXPECT_EQ(sample.inputs.measured.sigma, fromFile.inputs.measured.sigma);
        EXPECT_EQ(sample.inputs.measured.sigmaIsPercent, fromFile.inputs.measured.sigmaIsPercent);
        EXPECT_EQ(sample.valueField(Slot::Measured).line, fromFile.valueField(Slot::Measured).line);
        EXPECT_EQ(
            sample.valueField(Slot::Measured).column, fromFile.valueField(Slot::Measured).column);
    }
}

// The names are checked once while they stay the same; other names are checked afresh, and
// names once rejected stay rejected.
TEST(SampleCheckerTest, NamesAreCheckedAgainWhenTheyChange)
{
    SampleChecker checker("calculate()", vocabulary());
    const Texts profile { "sample", "quantity", "value", "profile" };
    const Texts abundances { "sample", "quantity", "value", "Mg" };
    const Texts unknown { "sample", "quantity", "value", "Zn" };
    Sample sample;
    EXPECT_FALSE(checker.checkNamed(profile, { "a", "21Ne", "1", "L-Chondrite" }, sample));
    EXPECT_EQ(sample.profile(), "L-Chondrite");
    for (int twice = 0; twice < 2; ++twice) {
        const std::optional<InputError> rejected
            = checker.checkNamed(unknown, { "b", "21Ne", "1", "2" }, sample);
        ASSERT_TRUE(rejected);
        EXPECT_EQ(rejected->text(), "calculate():1:4: unknown column or element 'Zn'");
    }
    sample = Sample();
    EXPECT_FALSE(checker.checkNamed(abundances, { "c", "21Ne", "1", "15" }, sample));
    EXPECT_TRUE(sample.profile().empty());
    EXPECT_EQ(sample.composition.size(), 1u);
    const std::optional<InputError> rejected
        = checker.checkNamed(abundances, { "d", "21Ne", "1", "L-Chondrite" }, sample);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->text(),
        "calculate():2:4: bad abundance 'L-Chondrite' for Mg (0 to 100 weight %)");
}

} // namespace
} // namespace talveron::batch
