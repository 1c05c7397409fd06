#include "batch/csv_fields.h"
#include "batch/csv_record_reader.h"
#include "batch/sample_parts.h"
#include "batch/sample_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace talveron::batch {
namespace {

using namespace sample_parts;

const char *const kHeader = "sample,quantity,value,power,units,profile,Mg,Si,Fe\n";

SampleReader reader()
{
    SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne" };
    vocabulary.elements = { "Mg", "Si", "Fe" };
    vocabulary.units = { "ccSTP/g/Ma", "atoms/g/yr" };
    vocabulary.profiles = { "L-Chondrite" };
    vocabulary.hasRepository = true;
    vocabulary.tableUnits = "ccSTP/g/Ma";
    vocabulary.tablePower = 9;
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

TEST(CsvFieldsTest, QuotesWhatWouldNotReadBack)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *written;
        const char *readBack; // the field read from what was written
    };
    const Case cases[] = {
        { "plain", "L-01", "L-01", "L-01" },
        { "a leading # would start a comment", "#3", "\"#3\"", "#3" },
        { "a # further in is plain", "L#3", "L#3", "L#3" },
        { "line feed", "A\nX", "\"A\nX\"", "A\nX" },
        { "carriage return, read back as a line break", "A\rX", "\"A\rX\"", "A\nX" },
        { "comma", "a,b", "\"a,b\"", "a,b" },
        { "quotation mark", "say \"x\"", "\"say \"\"x\"\"\"", "say \"x\"" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(csvField(row.text), row.written);
        const CsvFields back = splitCsvLine(std::string(row.written) + ",next");
        EXPECT_FALSE(back.error);
        EXPECT_EQ(back.fields, (std::vector<std::string> { row.readBack, "next" }));
    }
}

// The records of a text, each as "line:field|field|..." or "line:field: error".
std::vector<std::string> recordsOf(std::string_view text)
{
    std::vector<std::string> records;
    CsvRecordReader reader(text);
    CsvRecord record;
    while (reader.next(record)) {
        std::string shown = std::to_string(record.firstLine) + ":";
        if (record.error) {
            shown += std::to_string(record.errorLine) + ":" + std::to_string(record.errorField)
                + ": " + *record.error;
        } else {
            for (std::size_t i = 0; i < record.fields.size(); ++i)
                shown += (i ? "|" : "") + record.fields[i] + "@"
                    + std::to_string(record.fieldLines[i]);
        }
        records.push_back(shown);
    }
    return records;
}

TEST(CsvRecordReaderTest, RecordsSpanLinesOnlyInsideQuotes)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        { "line feeds", "a,b\nc,d\n", { "1:a@1|b@1", "2:c@2|d@2" } },
        { "no line break at the end", "a,b", { "1:a@1|b@1" } },
        { "carriage returns alone", "a,b\rc,d\r\re", { "1:a@1|b@1", "2:c@2|d@2", "4:e@4" } },
        { "CR LF", "a\r\nb\r\n", { "1:a@1", "2:b@2" } },
        { "a quoted line break continues the record", "\"A\nX\",21Ne\nB,22Ne\n",
            { "1:A\nX@1|21Ne@2", "3:B@3|22Ne@3" } },
        { "a quoted CR LF is held as a line feed", "\"A\r\nX\",y\n", { "1:A\nX@1|y@2" } },
        { "a quoted line may start with #", "\"A\n# not a comment\",y\n",
            { "1:A\n# not a comment@1|y@2" } },
        { "blank and comment lines between records", "\n  \n# c\r\na\n\t# c\nb",
            { "4:a@4", "6:b@6" } },
        { "unclosed at the end: one error, nothing after it", "a\n\"b,c\nd,e\n",
            { "1:a@1", "2:2:1: quotation mark not closed" } },
        { "text after the closing mark, and the next record read", "\"a\"x,b\nc\n",
            { "1:1:1: text after a closing quotation mark", "2:c@2" } },
        { "NUL byte", std::string("a,b\0c\nd\n", 8), { "1:1:2: NUL byte in the field", "2:d@2" } },
        { "NUL byte on a continued line", std::string("\"a\nb\0\",c\n", 9),
            { "1:2:1: NUL byte in the field" } },
        { "invalid UTF-8: a lone continuation byte", "a,\x80\n",
            { "1:1:2: invalid UTF-8 in the field" } },
        { "invalid UTF-8: an overlong form", "\xC0\xAF\n",
            { "1:1:1: invalid UTF-8 in the field" } },
        { "invalid UTF-8: a surrogate", "\xED\xA0\x80\n", { "1:1:1: invalid UTF-8 in the field" } },
        { "invalid UTF-8: cut short", "a,b\xC3\n", { "1:1:2: invalid UTF-8 in the field" } },
        { "UTF-8 of all lengths", "\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80\n",
            { "1:\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80@1" } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(recordsOf(row.text), row.records);
    }
}

TEST(CsvRecordReaderTest, ALineLongerThanOneMegabyteIsOneErrorNotItsFields)
{
    const std::string commas(CsvRecordReader::kMaximumRecordBytes + 1, ',');
    EXPECT_EQ(recordsOf("a\n" + commas + "\nb\n"),
        (std::vector<std::string> { "1:a@1", "2:2:1: line longer than 1 MB", "3:b@3" }));
    // An unclosed quotation mark that runs on to the end is named as the cause.
    EXPECT_EQ(recordsOf("a\n\"" + commas + "\nb\n"),
        (std::vector<std::string> { "1:a@1", "2:2:1: quotation mark not closed" }));
    // Exactly the limit is still a record.
    const std::string longest(CsvRecordReader::kMaximumRecordBytes, 'x');
    EXPECT_EQ(recordsOf(longest + "\n").size(), 1u);
    EXPECT_EQ(recordsOf(longest + "\n").front().substr(0, 3), "1:x");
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
    EXPECT_EQ(first.profile(), "L-Chondrite");
    EXPECT_TRUE(first.composition.empty());
    EXPECT_EQ(first.quantity(), "21Ne");
    EXPECT_FALSE(first.ratiometric());
    EXPECT_EQ(first.value(), 2.5);
    EXPECT_EQ(first.power(), -9);
    EXPECT_EQ(unitsOf(first, Slot::Measured), "atoms/g/yr");

    const Sample &second = result.samples[1];
    EXPECT_EQ(second.line, 6u);
    EXPECT_EQ(second.quantity(), "22Ne/21Ne");
    EXPECT_TRUE(second.ratiometric());
    EXPECT_EQ(second.value(), 1.12);
    EXPECT_EQ(second.power(), 0);
    EXPECT_EQ(unitsOf(second, Slot::Measured), "");
    EXPECT_TRUE(second.profile().empty());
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
        { "NUL byte in the name", "S\x01,21Ne,2,-9,,L-Chondrite,,,",
            "s.csv:2:1: NUL byte in the field" },
        { "invalid UTF-8 in the name", "Bjurb\xF6le,21Ne,2,-9,,L-Chondrite,,,",
            "s.csv:2:1: invalid UTF-8 in the field" },
        { "a control character is shown escaped", "S,\"21Ne\r\",2,-9,,L-Chondrite,,,",
            "s.csv:2:2: unknown isotope '21Ne\\n'" },
        { "value text below the range", "S,21Ne,1e-400,,,L-Chondrite,,,",
            "s.csv:2:3: bad number '1e-400' for the value: too small for a number" },
        { "value text of a subnormal number", "S,21Ne,1e-310,,,L-Chondrite,,,",
            "s.csv:2:3: bad number '1e-310' for the value: too small for a number" },
        { "value times its power overflows", "S,21Ne,1e300,99,,L-Chondrite,,,",
            "s.csv:2:3: value '1e300' * 10^99 is too large for a number" },
        { "value times its power underflows", "S,21Ne,1e-300,-99,,L-Chondrite,,,",
            "s.csv:2:3: value '1e-300' * 10^-99 is too small for a number" },
        { "value in the table units underflows", "S,21Ne,1e-292,-9,atoms/g/yr,L-Chondrite,,,",
            "s.csv:2:3: value '1e-292' * 10^-9 is too small for a number in ccSTP/g/Ma" },
        { "value in the table's power of ten overflows", "S,21Ne,1e300,,,L-Chondrite,,,",
            "s.csv:2:3: value '1e300' is too large for a number in 10^9*ccSTP/g/Ma" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A NUL cannot sit in a C string: \x01 stands for it.
        std::string line = row.line;
        std::replace(line.begin(), line.end(), '\x01', '\0');
        const SampleReader::Result result
            = reader().read(std::string(kHeader) + line + "\n", false);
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

const char *const kExposureHeader
    = "sample,quantity,value,profile,sigma,sigma_percent,model_uncertainty_percent,age_isotope,"
      "concentration,concentration_power,concentration_units,concentration_sigma,"
      "concentration_sigma_percent\n";

TEST(SampleReaderTest, ReadsUncertaintyAndAgeColumns)
{
    const std::string text = std::string(kHeader) + "Plain,21Ne,2,-9,,L-Chondrite,,,\n";
    const SampleReader::Result plain = reader().read(text, false);
    ASSERT_EQ(plain.samples.size(), 1u);
    EXPECT_FALSE(plain.exposureColumns);
    const Sample &none = plain.samples[0];
    EXPECT_FALSE(absoluteSigma(none, Slot::Measured) || percentSigma(none, Slot::Measured)
        || none.inputs.modelUncertaintyPercent || none.measurement(Slot::Concentration).value
        || absoluteSigma(none, Slot::Concentration) || percentSigma(none, Slot::Concentration));
    EXPECT_EQ(none.inputs.ageIsotope, "");

    const std::string exposure = std::string(kExposureHeader)
        + "A,21Ne,2,L-Chondrite, 0.1 ,,15,21Ne,2.2,-8,atoms/g,0.1,\n"
        + "B,22Ne/21Ne,1.1,L-Chondrite,,2,,,,,,,\n"
        + "C,22Ne/21Ne,1.1,L-Chondrite,,,,22Ne,3,,,,4\n";
    const SampleReader::Result result = reader().read(exposure, false);
    EXPECT_TRUE(result.errors.empty()) << errorTexts(result).front();
    EXPECT_TRUE(result.exposureColumns);
    ASSERT_EQ(result.samples.size(), 3u);

    const Sample &a = result.samples[0];
    EXPECT_EQ(absoluteSigma(a, Slot::Measured), 0.1);
    EXPECT_FALSE(percentSigma(a, Slot::Measured));
    EXPECT_EQ(a.inputs.modelUncertaintyPercent, 15.0);
    EXPECT_EQ(a.inputs.ageIsotope, "21Ne");
    EXPECT_EQ(a.measurement(Slot::Concentration).value, 2.2);
    EXPECT_EQ(powerOf(a, Slot::Concentration), -8);
    EXPECT_EQ(unitsOf(a, Slot::Concentration), "atoms/g");
    EXPECT_EQ(absoluteSigma(a, Slot::Concentration), 0.1);
    EXPECT_FALSE(percentSigma(a, Slot::Concentration));

    const Sample &b = result.samples[1];
    EXPECT_FALSE(absoluteSigma(b, Slot::Measured));
    EXPECT_EQ(percentSigma(b, Slot::Measured), 2.0);
    EXPECT_FALSE(b.inputs.modelUncertaintyPercent);
    EXPECT_FALSE(b.measurement(Slot::Concentration).value);

    const Sample &c = result.samples[2];
    EXPECT_EQ(c.inputs.ageIsotope, "22Ne");
    EXPECT_EQ(c.measurement(Slot::Concentration).value, 3.0);
    EXPECT_EQ(powerOf(c, Slot::Concentration), 0);
    EXPECT_EQ(unitsOf(c, Slot::Concentration), "") << "blank: ccSTP/g";
    EXPECT_EQ(percentSigma(c, Slot::Concentration), 4.0);

    // The column names, like the others, in any letter case.
    const SampleReader::Result upper
        = reader().read("SAMPLE,Quantity,value,profile,Sigma,Age_Isotope,Concentration\n"
                        "A,21Ne,2,L-Chondrite,0.1,21Ne,2.2\n",
            false);
    EXPECT_TRUE(upper.errors.empty());
    ASSERT_EQ(upper.samples.size(), 1u);
    EXPECT_EQ(upper.samples[0].measurement(Slot::Concentration).value, 2.2);
}

TEST(SampleReaderTest, NamesTheFieldOfEveryMalformedUncertaintyOrAge)
{
    struct Case
    {
        const char *name;
        const char *line;
        const char *error;
    };
    const Case cases[] = {
        { "sigma not a number", "S,21Ne,2,L-Chondrite,x,,,,,,,,",
            "s.csv:2:5: bad number 'x' for the sigma" },
        { "negative sigma", "S,21Ne,2,L-Chondrite,-0.1,,,,,,,,",
            "s.csv:2:5: negative sigma '-0.1'" },
        { "nan sigma in percent", "S,21Ne,2,L-Chondrite,,nan,,,,,,,",
            "s.csv:2:6: bad number 'nan' for the sigma in percent" },
        { "both sigmas", "S,21Ne,2,L-Chondrite,0.1,5,,,,,,,",
            "s.csv:2:6: both sigma and sigma_percent given" },
        { "model uncertainty not a number", "S,21Ne,2,L-Chondrite,,,abc,,,,,,",
            "s.csv:2:7: bad number 'abc' for the model uncertainty" },
        { "negative model uncertainty", "S,21Ne,2,L-Chondrite,,,-15,,,,,,",
            "s.csv:2:7: negative model uncertainty '-15'" },
        { "unknown age isotope", "S,21Ne,2,L-Chondrite,,,,20Ne,2,,,,",
            "s.csv:2:8: unknown isotope '20Ne'" },
        { "age isotope without a concentration", "S,21Ne,2,L-Chondrite,,,,21Ne,,,,,",
            "s.csv:2:8: age_isotope '21Ne' needs a concentration" },
        { "concentration without its isotope", "S,21Ne,2,L-Chondrite,,,,,2,,,,",
            "s.csv:2:9: a concentration needs its age_isotope" },
        { "negative concentration", "S,21Ne,2,L-Chondrite,,,,21Ne,-2,,,,",
            "s.csv:2:9: negative concentration '-2'" },
        { "infinite concentration", "S,21Ne,2,L-Chondrite,,,,21Ne,inf,,,,",
            "s.csv:2:9: bad number 'inf' for the concentration" },
        { "fractional concentration power", "S,21Ne,2,L-Chondrite,,,,21Ne,2,1.5,,,",
            "s.csv:2:10: bad power of ten '1.5' (a whole number)" },
        { "unknown concentration units", "S,21Ne,2,L-Chondrite,,,,21Ne,2,,mol/g,,",
            "s.csv:2:11: unknown concentration units 'mol/g' (ccSTP/g or atoms/g)" },
        { "rate units as concentration units", "S,21Ne,2,L-Chondrite,,,,21Ne,2,,ccSTP/g/Ma,,",
            "s.csv:2:11: unknown concentration units 'ccSTP/g/Ma' (ccSTP/g or atoms/g)" },
        { "concentration sigma not a number", "S,21Ne,2,L-Chondrite,,,,21Ne,2,,,0.1x,",
            "s.csv:2:12: bad number '0.1x' for the concentration sigma" },
        { "concentration sigma without a concentration", "S,21Ne,2,L-Chondrite,,,,,,,,0.1,",
            "s.csv:2:12: a concentration sigma without a concentration" },
        { "concentration sigma in percent without a concentration",
            "S,21Ne,2,L-Chondrite,,,,,,,,,5",
            "s.csv:2:13: a concentration sigma without a concentration" },
        { "both concentration sigmas", "S,21Ne,2,L-Chondrite,,,,21Ne,2,,,0.1,5",
            "s.csv:2:13: both concentration_sigma and concentration_sigma_percent given" },
        { "sigma text below the range", "S,21Ne,2,L-Chondrite,1e-320,,,,,,,,",
            "s.csv:2:5: bad number '1e-320' for the sigma: too small for a number" },
        { "sigma in percent of a ratio overflows", "S,22Ne/21Ne,1e300,L-Chondrite,,1e20,,,,,,,",
            "s.csv:2:6: sigma in percent '1e20' is too large for a number of its value" },
        { "concentration times its power overflows", "S,21Ne,2,L-Chondrite,,,,21Ne,1e300,99,,,",
            "s.csv:2:9: concentration '1e300' * 10^99 is too large for a number" },
        { "concentration text below the range", "S,21Ne,2,L-Chondrite,,,,21Ne,1e-400,,,,",
            "s.csv:2:9: bad number '1e-400' for the concentration: too small for a number" },
        { "concentration sigma times its power underflows",
            "S,21Ne,2,L-Chondrite,,,,21Ne,1,-99,,1e-300,",
            "s.csv:2:12: concentration sigma '1e-300' * 10^-99 is too small for a number" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result
            = reader().read(std::string(kExposureHeader) + row.line + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { row.error });
    }

    // Radionuclide rates (dpm/kg) give no age; a model uncertainty still applies.
    SampleVocabulary radionuclides;
    radionuclides.isotopes = { "10Be", "26Al" };
    radionuclides.units = { "dpm/kg" };
    radionuclides.profiles = { "L-Chondrite" };
    radionuclides.hasRepository = true;
    radionuclides.exposureAges = false;
    const SampleReader::Result result
        = SampleReader("r.csv", radionuclides)
              .read(std::string(kExposureHeader) + "R,10Be,18,L-Chondrite,1,,15,,,,,,\n"
                      + "Q,10Be,18,L-Chondrite,,,,10Be,2,,,,\n"
                      + "P,10Be,18,L-Chondrite,,,,,,-8,,,\n",
                  false);
    // The age inputs are left out (the line is still fitted, with a warning) and their place kept
    // for a strict run, which refuses the line.
    EXPECT_TRUE(errorTexts(result).empty());
    ASSERT_EQ(result.samples.size(), 3u);
    EXPECT_FALSE(result.samples[0].radionuclideAgeField);
    EXPECT_EQ(result.samples[0].inputs.modelUncertaintyPercent, 15.0);
    for (std::size_t i : { 1, 2 }) {
        ASSERT_TRUE(result.samples[i].radionuclideAgeField);
        EXPECT_FALSE(result.samples[i].measurement(Slot::Concentration).value);
        EXPECT_TRUE(result.samples[i].inputs.ageIsotope.empty());
    }
    EXPECT_EQ(result.samples[1].radionuclideAgeField->line, 3u);
    EXPECT_EQ(result.samples[1].radionuclideAgeField->column, 8u);
    EXPECT_EQ(result.samples[2].radionuclideAgeField->column, 10u);
}

const char *const kSecondHeader
    = "sample,quantity,value,profile,sigma,second_quantity,second_value,second_power,second_units,"
      "second_sigma,second_sigma_percent\n";

TEST(SampleReaderTest, ReadsSecondMeasurementColumns)
{
    const std::string text = std::string(kSecondHeader)
        + "A,21Ne,2,L-Chondrite,0.1, 22Ne / 21Ne ,1.1,,,0.02,\n"
        + "B,22Ne/21Ne,1.1,L-Chondrite,,21Ne,3.2,-9,atoms/g/yr,,5\n"
        + "C,21Ne,2,L-Chondrite,,,,,,,\n";
    const SampleReader::Result result = reader().read(text, false);
    EXPECT_TRUE(result.errors.empty()) << errorTexts(result).front();
    ASSERT_EQ(result.samples.size(), 3u);

    const Sample &a = result.samples[0];
    EXPECT_TRUE(a.hasSecond());
    EXPECT_EQ(a.inputs.secondIsotopeA, "22Ne");
    EXPECT_EQ(a.inputs.secondIsotopeB, "21Ne");
    EXPECT_EQ(a.secondQuantity(), "22Ne/21Ne");
    EXPECT_EQ(a.measurement(Slot::Second).value, 1.1);
    EXPECT_EQ(powerOf(a, Slot::Second), 0);
    EXPECT_EQ(absoluteSigma(a, Slot::Second), 0.02);
    EXPECT_FALSE(percentSigma(a, Slot::Second));

    const Sample &b = result.samples[1];
    EXPECT_EQ(b.secondQuantity(), "21Ne");
    EXPECT_EQ(b.measurement(Slot::Second).value, 3.2);
    EXPECT_EQ(powerOf(b, Slot::Second), -9);
    EXPECT_EQ(unitsOf(b, Slot::Second), "atoms/g/yr");
    EXPECT_FALSE(absoluteSigma(b, Slot::Second));
    EXPECT_EQ(percentSigma(b, Slot::Second), 5.0);

    EXPECT_FALSE(result.samples[2].hasSecond());
    // A second measurement is no uncertainty or age input.
    const SampleReader::Result alone = reader().read(
        "sample,quantity,value,profile,Second_Quantity,SECOND_VALUE\nA,21Ne,2,L-Chondrite,22Ne,3\n",
        false);
    EXPECT_TRUE(alone.errors.empty());
    EXPECT_FALSE(alone.exposureColumns);
    ASSERT_EQ(alone.samples.size(), 1u);
    EXPECT_EQ(alone.samples[0].measurement(Slot::Second).value, 3.0);
}

TEST(SampleReaderTest, NamesTheFieldOfEveryMalformedSecondMeasurement)
{
    struct Case
    {
        const char *name;
        const char *line;
        const char *error;
    };
    const Case cases[] = {
        { "unknown isotope", "S,21Ne,2,L-Chondrite,,20Ne,1,,,,",
            "s.csv:2:6: unknown isotope '20Ne'" },
        { "unknown divisor", "S,21Ne,2,L-Chondrite,,22Ne/3He,1,,,,",
            "s.csv:2:6: unknown isotope '3He'" },
        { "quantity without a value", "S,21Ne,2,L-Chondrite,,22Ne,,,,,",
            "s.csv:2:6: second_quantity '22Ne' needs a second_value" },
        { "value without a quantity", "S,21Ne,2,L-Chondrite,,,1.1,,,,",
            "s.csv:2:7: a second value needs its second_quantity" },
        { "value not a number", "S,21Ne,2,L-Chondrite,,22Ne,1.1.1,,,,",
            "s.csv:2:7: bad number '1.1.1' for the second value" },
        { "negative value", "S,21Ne,2,L-Chondrite,,22Ne,-1,,,,",
            "s.csv:2:7: negative second value '-1'" },
        { "fractional power", "S,21Ne,2,L-Chondrite,,22Ne,1,-8.5,,,",
            "s.csv:2:8: bad power of ten '-8.5' (a whole number)" },
        { "a ratio with a power", "S,21Ne,2,L-Chondrite,,22Ne/21Ne,1,-9,,,",
            "s.csv:2:8: a ratio takes no power of ten" },
        { "unknown units", "S,21Ne,2,L-Chondrite,,22Ne,1,,dpm/kg,,",
            "s.csv:2:9: unknown units 'dpm/kg' for this database" },
        { "sigma not a number", "S,21Ne,2,L-Chondrite,,22Ne,1,,,x,",
            "s.csv:2:10: bad number 'x' for the second sigma" },
        { "negative sigma in percent", "S,21Ne,2,L-Chondrite,,22Ne,1,,,,-5",
            "s.csv:2:11: negative second sigma in percent '-5'" },
        { "both sigmas", "S,21Ne,2,L-Chondrite,,22Ne,1,,,0.1,5",
            "s.csv:2:11: both second_sigma and second_sigma_percent given" },
        { "sigma without a value", "S,21Ne,2,L-Chondrite,,,,,,0.1,",
            "s.csv:2:10: a second sigma without a second value" },
        { "value times its power overflows", "S,21Ne,2,L-Chondrite,,22Ne,1e300,99,,,",
            "s.csv:2:7: second value '1e300' * 10^99 is too large for a number" },
        { "value in the table units underflows",
            "S,21Ne,2,L-Chondrite,,22Ne,1e-292,-9,atoms/g/yr,,",
            "s.csv:2:7: second value '1e-292' * 10^-9 is too small for a number in ccSTP/g/Ma" },
        { "sigma times its power overflows", "S,21Ne,2,L-Chondrite,,22Ne,1,99,,1e300,",
            "s.csv:2:10: second sigma '1e300' * 10^99 is too large for a number" },
        { "sigma in percent of the value overflows",
            "S,21Ne,2,L-Chondrite,,22Ne/21Ne,1e300,,,,1e20",
            "s.csv:2:11: second sigma in percent '1e20' is too large for a number of its value" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result
            = reader().read(std::string(kSecondHeader) + row.line + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { row.error });
    }
}

// The age-concordance columns: read into the sample, checked, and left out for radionuclides.
TEST(SampleReaderTest, ReadsConcordanceColumns)
{
    const std::string header = "sample,quantity,value,profile,conc_3He,conc_3He_sigma,CONC_21NE,"
                               "conc_21Ne_sigma,conc_38Ar,conc_38Ar_sigma,conc_units\n";
    const SampleReader::Result read = reader().read(header
            + "A,21Ne,2,L-Chondrite,1.6e-7,1e-8,2e-8,,4e-9,3e-10,atoms/"
              "g\nB,21Ne,2,L-Chondrite,,,,,,,\n",
        false);
    ASSERT_TRUE(read.errors.empty()) << errorTexts(read).front();
    EXPECT_TRUE(read.concordanceColumns);
    EXPECT_FALSE(read.exposureColumns) << "the concordance alone asks for no σ fields";
    ASSERT_EQ(read.samples.size(), 2u);
    const Sample &a = read.samples[0];
    EXPECT_EQ(a.inputs.concordance[0].value, 1.6e-7);
    EXPECT_EQ(a.inputs.concordance[0].sigma, 1e-8);
    EXPECT_EQ(a.inputs.concordance[1].value, 2e-8);
    EXPECT_FALSE(a.inputs.concordance[1].sigma);
    EXPECT_EQ(a.inputs.concordance[2].value, 4e-9);
    EXPECT_EQ(a.inputs.concordance[2].sigma, 3e-10);
    EXPECT_EQ(unitsOf(a, Slot::Concordance3He), "atoms/g");
    EXPECT_EQ(a.concordanceCount(), 3u);
    EXPECT_EQ(read.samples[1].concordanceCount(), 0u);

    struct Case
    {
        const char *name;
        const char *line;
        const char *error;
    };
    const Case cases[] = {
        { "negative", "S,21Ne,2,L-Chondrite,-1e-7,,,,,,",
            "s.csv:2:5: negative concentration of 3He '-1e-7'" },
        { "not a number", "S,21Ne,2,L-Chondrite,,,,,x,,",
            "s.csv:2:9: bad number 'x' for the concentration of 38Ar" },
        { "σ without its concentration", "S,21Ne,2,L-Chondrite,1e-7,,,1e-9,,,",
            "s.csv:2:8: conc_21Ne_sigma without conc_21Ne" },
        { "unknown units", "S,21Ne,2,L-Chondrite,1e-7,,2e-8,,,,mol/g",
            "s.csv:2:11: unknown concentration units 'mol/g' (ccSTP/g or atoms/g)" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result = reader().read(header + row.line + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { row.error });
    }

    SampleVocabulary radionuclides;
    radionuclides.isotopes = { "10Be" };
    radionuclides.units = { "dpm/kg" };
    radionuclides.profiles = { "L-Chondrite" };
    radionuclides.hasRepository = true;
    radionuclides.exposureAges = false;
    const SampleReader::Result left
        = SampleReader("r.csv", radionuclides)
              .read(header + "R,10Be,20,L-Chondrite,,,2e-8,x,,,\n", false);
    ASSERT_EQ(left.samples.size(), 1u) << "the fields are not even read";
    EXPECT_EQ(left.samples[0].concordanceCount(), 0u);
    ASSERT_TRUE(left.samples[0].radionuclideAgeField);
    EXPECT_EQ(left.samples[0].radionuclideAgeField->column, 7u);
}

// The density takes what the window's field takes: more than 0, at most 30 g/cm³.
TEST(SampleReaderTest, ReadsTheDensityAndNamesABadOne)
{
    const char *const header = "sample,quantity,value,profile,density\n";
    const SampleReader::Result plain
        = reader().read(std::string(kHeader) + "Plain,21Ne,2,-9,,L-Chondrite,,,\n", false);
    EXPECT_FALSE(plain.densityColumn);
    EXPECT_FALSE(plain.samples.at(0).inputs.meteoroidDensity);

    const SampleReader::Result read = reader().read(std::string(header)
            + "A,21Ne,2,L-Chondrite, 3.5 \nB,21Ne,2,L-Chondrite,\n" + "C,21Ne,2,L-Chondrite,30\n",
        false);
    EXPECT_TRUE(read.errors.empty()) << errorTexts(read).front();
    EXPECT_TRUE(read.densityColumn);
    EXPECT_FALSE(read.exposureColumns) << "a density alone asks for no σ fields";
    ASSERT_EQ(read.samples.size(), 3u);
    EXPECT_EQ(read.samples[0].inputs.meteoroidDensity, 3.5);
    EXPECT_FALSE(read.samples[1].inputs.meteoroidDensity) << "blank: none";
    EXPECT_EQ(read.samples[2].inputs.meteoroidDensity, 30.0);

    const std::pair<const char *, const char *> bad[] = {
        { "0", "s.csv:2:5: bad density '0' (g/cm³, more than 0 and at most 30)" },
        { "-0", "s.csv:2:5: bad density '-0' (g/cm³, more than 0 and at most 30)" },
        { "-3.5", "s.csv:2:5: bad density '-3.5' (g/cm³, more than 0 and at most 30)" },
        { "30.5", "s.csv:2:5: bad density '30.5' (g/cm³, more than 0 and at most 30)" },
        { "nan", "s.csv:2:5: bad density 'nan' (g/cm³, more than 0 and at most 30)" },
        { "inf", "s.csv:2:5: bad density 'inf' (g/cm³, more than 0 and at most 30)" },
        { "3,5", "s.csv:2:6: expected 5 fields, found 6" },
        { "3.5 g/cm3", "s.csv:2:5: bad density '3.5 g/cm3' (g/cm³, more than 0 and at most 30)" },
    };
    for (const auto &[field, error] : bad) {
        SCOPED_TRACE(field);
        const SampleReader::Result result
            = reader().read(std::string(header) + "S,21Ne,2,L-Chondrite," + field + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { error });
    }
}

TEST(SampleReaderTest, ReadsZeroAndTheEdgesOfTheRangeAsNumbers)
{
    const std::string text = std::string(kHeader) + "A,21Ne,-0,-9,,L-Chondrite,,,\n"
        + "B,21Ne,0,99,,L-Chondrite,,,\n" + "C,22Ne/21Ne,1e300,,,L-Chondrite,,,\n"
        + "D,21Ne,2,-9,,,-0,,\n";
    const SampleReader::Result result = reader().read(text, false);
    EXPECT_TRUE(result.errors.empty()) << errorTexts(result).front();
    ASSERT_EQ(result.samples.size(), 4u);
    EXPECT_EQ(result.samples[0].value(), 0.0);
    EXPECT_FALSE(std::signbit(result.samples[0].value())) << "-0 is read as 0";
    EXPECT_EQ(result.samples[1].value(), 0.0) << "zero times any power is zero";
    EXPECT_EQ(result.samples[2].value(), 1e300) << "a ratio is shown in no power of ten";
    EXPECT_FALSE(std::signbit(result.samples[3].composition.find("Mg")->asFloating()));
}

TEST(SampleReaderTest, ASampleMaySpanLinesAndErrorsSayWhereTheyAre)
{
    struct Case
    {
        const char *name;
        std::string lines; // after the header
        std::vector<std::string> samples; // name and first line
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        { "a quoted line break in the name",
            "\"A\nX\",21Ne,2,-9,,L-Chondrite,,,\nB,21Ne,2,-9,,L-Chondrite,,,\n",
            { "A\nX@2", "B@4" }, {} },
        { "an error on the continued line names that line",
            "\"A\nX\",20Ne,2,-9,,L-Chondrite,,,\nB,21Ne,2,-9,,L-Chondrite,,,\n", { "B@4" },
            { "s.csv:3:2: unknown isotope '20Ne'" } },
        { "too few fields on the continued line", "\"A\nX\",21Ne\nB,21Ne,2,-9,,L-Chondrite,,,\n",
            { "B@4" }, { "s.csv:3:3: expected 9 fields, found 2" } },
        { "a quotation mark left open: one error and no sample after it",
            "A,21Ne,2,-9,,L-Chondrite,,,\n\"B,21Ne,2,-9,,L-Chondrite,,,\nC,21Ne,2,-9,,L-Chondrite,,"
            ",\n",
            { "A@2" }, { "s.csv:3:1: quotation mark not closed" } },
        { "lines ending in carriage returns alone",
            "A,21Ne,2,-9,,L-Chondrite,,,\rB,20Ne,2,-9,,L-Chondrite,,,\r", { "A@2" },
            { "s.csv:3:2: unknown isotope '20Ne'" } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SampleReader::Result result = reader().read(kHeader + row.lines, false);
        std::vector<std::string> samples;
        for (const Sample &sample : result.samples)
            samples.push_back(sample.name + "@" + std::to_string(sample.line));
        EXPECT_EQ(samples, row.samples);
        EXPECT_EQ(errorTexts(result), row.errors);
    }
}

TEST(SampleReaderTest, ReadsStepByStepWithoutHoldingTheSamples)
{
    const std::string text = std::string(kHeader) + "A,21Ne,2,-9,,L-Chondrite,,,\n"
        + "B,20Ne,2,-9,,L-Chondrite,,,\n" + "C,21Ne,3,-9,,L-Chondrite,,,\n";
    SampleReader stepwise = reader();
    std::vector<InputError> headerErrors;
    ASSERT_TRUE(stepwise.start(text, headerErrors));
    EXPECT_TRUE(headerErrors.empty());
    Sample sample;
    InputError error;
    std::vector<std::string> steps;
    for (auto step = stepwise.next(sample, error); step != SampleReader::Step::End;
         step = stepwise.next(sample, error))
        steps.push_back(step == SampleReader::Step::Sample ? sample.name : error.text());
    EXPECT_EQ(steps, (std::vector<std::string> { "A", "s.csv:3:2: unknown isotope '20Ne'", "C" }));
    // Read again from the start, the same text gives the same steps.
    ASSERT_TRUE(stepwise.start(text, headerErrors));
    ASSERT_EQ(stepwise.next(sample, error), SampleReader::Step::Sample);
    EXPECT_EQ(sample.name, "A");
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

// A line with faults in several measurements is refused for the same one whichever way its
// columns were read: the rules between fields of every slot come first (the concordance's, then
// the measured value's, the concentration's, the second measurement's, the activity's and the
// pair's), then the numbers that fields form together (the activity's and the pair's first).
TEST(SampleReaderTest, ALineWithSeveralFaultsIsRefusedForTheFirstInTheOrderOfTheChecks)
{
    SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne" };
    vocabulary.nuclides = { "22Ne", "21Ne", "10Be" };
    vocabulary.radionuclides = { "10Be" };
    vocabulary.stableNuclides = { "22Ne", "21Ne" };
    vocabulary.elements = { "Mg" };
    vocabulary.units = { "ccSTP/g/Ma" };
    vocabulary.profiles = { "L-Chondrite" };
    vocabulary.hasRepository = true;
    vocabulary.tableUnits = "ccSTP/g/Ma";
    const std::string header = "sample,quantity,value,profile,sigma,sigma_percent,age_isotope,"
                               "concentration,second_quantity,second_value,second_sigma,"
                               "radionuclide,activity,activity_sigma_percent,pair_stable,"
                               "pair_concentration,pair_concentration_sigma,pair_terrestrial_age,"
                               "conc_3He_sigma\n";
    struct Case
    {
        const char *name;
        const char *line;
        const char *error;
    };
    const Case cases[] = {
        { "a concordance sigma alone, and both sigmas",
            "A,22Ne/21Ne,1.1,L-Chondrite,0.1,2,,,,,,,,,,,,,1e-9",
            "s.csv:2:19: conc_3He_sigma without conc_3He" },
        { "both sigmas, and a concentration without its isotope",
            "B,22Ne/21Ne,1.1,L-Chondrite,0.1,2,,8.1,,,,,,,,,,,",
            "s.csv:2:6: both sigma and sigma_percent given" },
        { "a second sigma alone, and an activity without its radionuclide",
            "C,22Ne/21Ne,1.1,L-Chondrite,,,,,,,0.1,,20,,,,,,",
            "s.csv:2:11: a second sigma without a second value" },
        { "a terrestrial age and a pair sigma, both without the pair's concentration",
            "D,22Ne/21Ne,1.1,L-Chondrite,,,,,,,,10Be,20,,,,0.2,0.1,",
            "s.csv:2:18: a pair terrestrial age needs a pair_concentration" },
        { "an activity's sigma beyond the numbers, and a second quantity without its value",
            "E,22Ne/21Ne,1.1,L-Chondrite,,,,,21Ne,,,10Be,1e300,1e300,,,,,",
            "s.csv:2:9: second_quantity '21Ne' needs a second_value" },
        { "the activity's and the measured value's sigmas both beyond the numbers",
            "F,22Ne/21Ne,1e300,L-Chondrite,,1e300,,,,,,10Be,1e300,1e300,,,,,",
            "s.csv:2:14: activity sigma in percent '1e300' is too large for a number of its "
            "value" },
        { "an age isotope and a pair's stable nuclide, both without a value",
            "G,22Ne/21Ne,1.1,L-Chondrite,,,21Ne,,,,,,,,21Ne,,,,",
            "s.csv:2:7: age_isotope '21Ne' needs a concentration" },
        { "a concentration without its isotope, and a second sigma without its value",
            "H,22Ne/21Ne,1.1,L-Chondrite,,,,8.1,22Ne/21Ne,,0.1,,,,,,,,",
            "s.csv:2:8: a concentration needs its age_isotope" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SampleReader reader("s.csv", vocabulary);
        const SampleReader::Result result = reader.read(header + row.line + "\n", false);
        EXPECT_TRUE(result.samples.empty());
        EXPECT_EQ(errorTexts(result), std::vector<std::string> { row.error });
    }
}

} // namespace
} // namespace talveron::batch
