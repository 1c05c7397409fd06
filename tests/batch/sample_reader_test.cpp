#include "batch/csv_fields.h"
#include "batch/sample_reader.h"

#include <gtest/gtest.h>

namespace talveron::batch {
namespace {

const char *const kHeader = "sample,quantity,value,power,units,profile,Mg,Si,Fe\n";

SampleReader reader()
{
    SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne" };
    vocabulary.elements = { "Mg", "Si", "Fe" };
    vocabulary.units = { "ccSTP/g/Ma", "atoms/g/yr" };
    vocabulary.profiles = { "L-Chondrite" };
    vocabulary.hasRepository = true;
    return SampleReader("s.csv", vocabulary);
}

std::vector<std::string> errorTexts(const SampleReader::Result &result)
{
    std::vector<std::string> texts;
    for (const InputError &error : result.errors)
        texts.push_back(error.text());
    return texts;
}

TEST(CsvFieldsTest, SplitsQuotedAndPlainFields)
{
    struct Case
    {
        const char *name;
        const char *line;
        std::vector<std::string> fields;
        const char *error; // null when the line splits
        std::size_t errorField;
    };
    const Case cases[] = {
        { "plain", "a,b,,c", { "a", "b", "", "c" }, nullptr, 0 },
        { "one empty field", "", { "" }, nullptr, 0 },
        { "quoted comma and doubled mark", R"("a, ""b""",c)", { R"(a, "b")", "c" }, nullptr, 0 },
        { "blanks around a quoted field", R"( "a" ,b)", { "a", "b" }, nullptr, 0 },
        { "open quotation mark", R"(a,"b,c)", {}, "quotation mark not closed", 2 },
        { "text after the closing mark", R"("a"x,b)", {}, "text after a closing quotation mark",
            1 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CsvFields split = splitCsvLine(row.line);
        if (row.error) {
            ASSERT_TRUE(split.error);
            EXPECT_EQ(*split.error, row.error);
            EXPECT_EQ(split.errorField, row.errorField);
        } else {
            EXPECT_FALSE(split.error);
            EXPECT_EQ(split.fields, row.fields);
        }
    }
    EXPECT_EQ(csvLine({ "plain", "a,b", "say \"x\"" }), "plain,\"a,b\",\"say \"\"x\"\"\"\n");
}

TEST(SampleReaderTest, ReadsProfilesCompositionsAndRatios)
{
    const std::string text = std::string("\xEF\xBB\xBF") + "# a comment before the header\r\n"
        + "Sample,QUANTITY,value,power,units,profile,Mg,Si,Fe\r\n"
        + "\"Bjurb\xC3\xB6le, piece 2\",21Ne,2.5,-9,atoms/g/yr,L-Chondrite,,,\r\n" + "\r\n"
        + "# skipped\n" + "Own,22Ne / 21Ne, 1.12 ,,,,14,17.5,\n";
    const SampleReader::Result result = reader().read(text, false);
    EXPECT_TRUE(result.errors.empty()) << errorTexts(result).front();
    ASSERT_EQ(result.samples.size(), 2u);

    const Sample &first = result.samples[0];
    EXPECT_EQ(first.name, "Bjurb\xC3\xB6le, piece 2");
    EXPECT_EQ(first.line, 3u);
    EXPECT_EQ(first.profile, "L-Chondrite");
    EXPECT_TRUE(first.composition.empty());
    EXPECT_EQ(first.quantity(), "21Ne");
    EXPECT_FALSE(first.ratiometric());
    EXPECT_EQ(first.value, 2.5);
    EXPECT_EQ(first.power, -9);
    EXPECT_EQ(first.units, "atoms/g/yr");

    const Sample &second = result.samples[1];
    EXPECT_EQ(second.line, 6u);
    EXPECT_EQ(second.quantity(), "22Ne/21Ne");
    EXPECT_TRUE(second.ratiometric());
    EXPECT_EQ(second.value, 1.12);
    EXPECT_EQ(second.power, 0);
    EXPECT_EQ(second.units, "");
    EXPECT_TRUE(second.profile.empty());
    // An abundance written without a fraction still counts: it is held as a floating number.
    ASSERT_EQ(second.composition.size(), 2u);
    EXPECT_EQ(*second.composition.find("Mg"), JsonValue(14.0));
    EXPECT_EQ(*second.composition.find("Si"), JsonValue(17.5));
}

TEST(SampleReaderTest, NamesFileLineAndFieldOfEveryMalformedLine)
{
    struct Case
    {
        const char *name;
        const char *line;
        const char *error;
    };
    const Case cases[] = {
        { "too few fields", "S,21Ne,2.0,-9", "s.csv:2:5: expected 9 fields, found 4" },
        { "too many fields", "S,21Ne,2,-9,,L-Chondrite,,,,",
            "s.csv:2:10: expected 9 fields, found 10" },
        { "empty sample name", " ,21Ne,2,-9,,L-Chondrite,,,", "s.csv:2:1: empty sample name" },
        { "unknown isotope", "S,20Ne,2,-9,,L-Chondrite,,,", "s.csv:2:2: unknown isotope '20Ne'" },
        { "unknown divisor", "S,22Ne/36Ar,1.1,,,L-Chondrite,,,",
            "s.csv:2:2: unknown isotope '36Ar'" },
        { "no quantity", "S,,2,-9,,L-Chondrite,,,", "s.csv:2:2: unknown isotope ''" },
        { "bad number", "S,21Ne,2.0x,-9,,L-Chondrite,,,",
            "s.csv:2:3: bad number '2.0x' for the value" },
        { "decimal comma", "S,21Ne,\"2,5\",-9,,L-Chondrite,,,",
            "s.csv:2:3: bad number '2,5' for the value" },
        { "infinite value", "S,21Ne,inf,-9,,L-Chondrite,,,",
            "s.csv:2:3: bad number 'inf' for the value" },
        { "negative value", "S,21Ne,-2,-9,,L-Chondrite,,,", "s.csv:2:3: negative value '-2'" },
        { "missing value", "S,21Ne,,-9,,L-Chondrite,,,", "s.csv:2:3: bad number '' for the value" },
        { "fractional power", "S,21Ne,2,1.5,,L-Chondrite,,,",
            "s.csv:2:4: bad power of ten '1.5' (a whole number)" },
        { "ratio with a power", "S,22Ne/21Ne,1.1,3,,L-Chondrite,,,",
            "s.csv:2:4: a ratio takes no power of ten" },
        { "units of another database", "S,21Ne,2,-9,dpm/kg,L-Chondrite,,,",
            "s.csv:2:5: unknown units 'dpm/kg' for this database" },
        { "unknown profile", "S,21Ne,2,-9,,X-Chondrite,,,",
            "s.csv:2:6: unknown profile 'X-Chondrite'" },
        { "abundance above 100", "S,21Ne,2,-9,,,120,,",
            "s.csv:2:7: bad abundance '120' for Mg (0 to 100 weight %)" },
        { "negative abundance", "S,21Ne,2,-9,,,,-1,",
            "s.csv:2:8: bad abundance '-1' for Si (0 to 100 weight %)" },
        { "abundance not a number", "S,21Ne,2,-9,,,,,Fe",
            "s.csv:2:9: bad abundance 'Fe' for Fe (0 to 100 weight %)" },
        { "profile and abundances", "S,21Ne,2,-9,,L-Chondrite,,12.0,",
            "s.csv:2:8: both a profile and abundances given" },
        { "no composition", "S,21Ne,2,-9,,,,,",
            "s.csv:2:6: neither a profile nor any abundance given" },
        { "open quotation mark", "\"S,21Ne,2,-9,,L-Chondrite,,,",
            "s.csv:2:1: quotation mark not closed" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result
            = reader().read(std::string(kHeader) + row.line + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_FALSE(result.headerRejected);
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { row.error });
    }
}

TEST(SampleReaderTest, RejectsHeadersItCannotMap)
{
    struct Case
    {
        const char *name;
        const char *text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        { "empty file", "", { "s.csv:1:1: no header row" } },
        { "only comments", "# nothing\n\n", { "s.csv:1:1: no header row" } },
        { "unknown column", "sample,quantity,value,Xx,profile\n",
            { "s.csv:1:4: unknown column or element 'Xx'" } },
        { "element in the wrong case", "sample,quantity,value,MG\n",
            { "s.csv:1:4: unknown column or element 'MG'",
                "s.csv:1:5: missing column 'profile' or element columns" } },
        { "column twice", "sample,quantity,value,Mg,Mg\n",
            { "s.csv:1:5: column 'Mg' given twice" } },
        { "required columns missing", "sample,profile\n",
            { "s.csv:1:3: missing column 'quantity'", "s.csv:1:3: missing column 'value'" } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result = reader().read(row.text, false);
        EXPECT_TRUE(result.headerRejected);
        EXPECT_EQ(errorTexts(result), row.errors);
    }
}

TEST(SampleReaderTest, SkipsBadLinesOrStopsAtTheFirstWhenStrict)
{
    const std::string text = std::string(kHeader) + "A,21Ne,2,-9,,L-Chondrite,,,\n"
        + "B,20Ne,2,-9,,L-Chondrite,,,\n" + "C,21Ne,x,-9,,L-Chondrite,,,\n"
        + "D,21Ne,3,-9,,L-Chondrite,,,\n";

    const SampleReader::Result lenient = reader().read(text, false);
    ASSERT_EQ(lenient.samples.size(), 2u);
    EXPECT_EQ(lenient.samples[0].name, "A");
    EXPECT_EQ(lenient.samples[1].name, "D");
    EXPECT_EQ(lenient.errors.size(), 2u);

    const SampleReader::Result strict = reader().read(text, true);
    ASSERT_EQ(strict.samples.size(), 1u);
    EXPECT_EQ(errorTexts(strict), std::vector<std::string> { "s.csv:3:2: unknown isotope '20Ne'" });
}

} // namespace
} // namespace talveron::batch
