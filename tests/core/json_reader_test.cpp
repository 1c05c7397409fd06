/*
 * Checks the JSON reader by parsing texts and comparing values, kinds and exact error messages.
 * Valid texts mostly go through parsed(), which records a failure if the parse does not succeed;
 * faulty ones call parseJson() directly to look at status and error. Several tests parse the same
 * text in two ways, with plain arrays and with number arrays as columns, or from a string and from
 * a file's bytes, and demand the same outcome. The plain read serves as the reference there, so a
 * change to one path must keep the other in step.
 */
#include "core/json_reader.h"
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace talveron;

namespace {

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function
// returning one. After a failure the caller still gets r.value and goes on.
JsonValue parsed(std::string_view text)
{
    JsonReadResult r = parseJson(text);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.value;
}

} // namespace

TEST(JsonReader, KeepsEveryValueKindThroughAWriteAndARead)
{
    struct Row
    {
        const char *name;
        const char *text;
        JsonValue::Kind kind;
    };
    // The kind depends on the spelling, not on the value: "2" is an integer and "2.0" a floating
    // number. The writer must therefore keep the fraction, or the second read would give Integer.
    // The raw strings leave the backslashes for the JSON reader to interpret, including the
    // surrogate pair that forms one character.
    const Row rows[] = {
        { "null", "null", JsonValue::Kind::Null },
        { "true", "true", JsonValue::Kind::Bool },
        { "false", "false", JsonValue::Kind::Bool },
        { "integer", "2", JsonValue::Kind::Integer },
        { "negative integer", "-9", JsonValue::Kind::Integer },
        { "largest integer", "9223372036854775807", JsonValue::Kind::Integer },
        { "floating with fraction", "2.0", JsonValue::Kind::Floating },
        { "floating with exponent", "1e-05", JsonValue::Kind::Floating },
        { "NaN token", "NaN", JsonValue::Kind::Floating },
        { "Infinity token", "Infinity", JsonValue::Kind::Floating },
        { "-Infinity token", "-Infinity", JsonValue::Kind::Floating },
        { "text with escapes", R"("a\"b\\c\n\u00e9\ud83d\ude00")", JsonValue::Kind::Text },
        { "texts may hold the other spellings", R"(["Inf", "-NaN", "a\"Inf"])",
            JsonValue::Kind::Array },
        { "empty array", "[]", JsonValue::Kind::Array },
        { "empty object", "{}", JsonValue::Kind::Object },
        { "nested", R"({"b": [1, 2.5, {"x": null}], "a": {"y": true}})", JsonValue::Kind::Object },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const JsonValue first = parsed(row.text);
        EXPECT_EQ(first.kind(), row.kind);
        const JsonValue again = parsed(writeJson(first, 4));
        // NaN is unequal to itself, so comparing the two values would fail for a correct round
        // trip.
        if (first.isFloating() && std::isnan(first.asFloating()))
            EXPECT_TRUE(again.isFloating() && std::isnan(again.asFloating()));
        else
            EXPECT_EQ(again, first);
    }
}

TEST(JsonReader, KeepsMemberOrderAndTheFirstPositionWithTheLastValueOfARepeatedName)
{
    // The second "z" overwrites the value in place: position 0 holds 3.5, and the count stays at
    // three for four written members.
    const JsonValue v = parsed(R"({"z": 1, "a": 2, "z": 3.5, "m": 4})");
    const auto &members = v.asObject().members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "z");
    EXPECT_EQ(members[0].second, JsonValue(3.5));
    EXPECT_EQ(members[1].first, "a");
    EXPECT_EQ(members[2].first, "m");
}

TEST(JsonReader, TellsSyntaxErrorsFromBytesThatAreNotUtf8)
{
    struct Row
    {
        const char *name;
        // A std::string, not a char pointer, because one row holds a NUL byte. That row gives its
        // length, 7 for "{}", the NUL and "junk"; without it the text would end at the NUL and be
        // valid.
        std::string text;
        JsonReadResult::Status status;
    };
    // The byte-order mark is well-formed UTF-8, so it is a syntax error. The last four rows break
    // the encoding itself: a lone 0xE9, a three-byte sequence with its third byte missing, a slash
    // spelt in two bytes, and U+D800 encoded directly.
    const Row rows[] = {
        { "empty text", "", JsonReadResult::Status::SyntaxError },
        { "not JSON", "hello", JsonReadResult::Status::SyntaxError },
        { "byte-order mark", "\xEF\xBB\xBF{}", JsonReadResult::Status::SyntaxError },
        { "trailing content", "{} x", JsonReadResult::Status::SyntaxError },
        { "Inf is no token", "[1.0, Inf]", JsonReadResult::Status::SyntaxError },
        { "-Inf is no token", "{\"a\": -Inf}", JsonReadResult::Status::SyntaxError },
        { "-NaN is no token", "-NaN", JsonReadResult::Status::SyntaxError },
        { "NaN with a fraction", "NaN.5", JsonReadResult::Status::SyntaxError },
        { "Infinity with a fraction", "[Infinity.5]", JsonReadResult::Status::SyntaxError },
        { "-Infinity with fraction and exponent", "{\"a\": -Infinity.5e3}",
            JsonReadResult::Status::SyntaxError },
        { "Infinity with an exponent", "Infinitye5", JsonReadResult::Status::SyntaxError },
        { "exponent at the end of the text", "Infinitye42", JsonReadResult::Status::SyntaxError },
        { "NaN followed by digits", "[NaN5]", JsonReadResult::Status::SyntaxError },
        { "lower-case nan", "nan", JsonReadResult::Status::SyntaxError },
        { "cut Infinity", "Infinit", JsonReadResult::Status::SyntaxError },
        { "plus sign", "+1", JsonReadResult::Status::SyntaxError },
        { "leading zero", "[01]", JsonReadResult::Status::SyntaxError },
        { "point without fraction", "1.", JsonReadResult::Status::SyntaxError },
        { "fraction without integer part", ".5", JsonReadResult::Status::SyntaxError },
        { "exponent without digits", "[1e+]", JsonReadResult::Status::SyntaxError },
        { "fraction then an exponent without digits", "[1.5e]",
            JsonReadResult::Status::SyntaxError },
        { "letter after a fraction", "[0.5x]", JsonReadResult::Status::SyntaxError },
        { "lone minus", "-", JsonReadResult::Status::SyntaxError },
        { "hexadecimal", "0x10", JsonReadResult::Status::SyntaxError },
        { "two points", "1.5.3", JsonReadResult::Status::SyntaxError },
        { "NUL byte after the value", std::string("{}\0junk", 7),
            JsonReadResult::Status::SyntaxError },
        { "Latin-1 byte in a text", "{\"a\": \"caf\xE9\"}",
            JsonReadResult::Status::InvalidEncoding },
        { "truncated sequence", "[\"\xE2\x82\"]", JsonReadResult::Status::InvalidEncoding },
        { "overlong encoding", "[\"\xC0\xAF\"]", JsonReadResult::Status::InvalidEncoding },
        { "encoded surrogate", "[\"\xED\xA0\x80\"]", JsonReadResult::Status::InvalidEncoding },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const JsonReadResult r = parseJson(row.text);
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.error.find("line 1, column "), std::string::npos) << r.error;
    }
}

// The NUL search shares the encoding check's pass over the text: the first NUL is named wherever
// it stands in a long run of plain text, and a byte that is not UTF-8 still wins over it.
TEST(JsonReader, NulBytesAreNamedWhereverTheyStand)
{
    const std::string run(37, 'a');
    // Built by count, because appending the literal "\0" would append nothing.
    const std::string nul(1, '\0');
    struct Row
    {
        const char *name;
        std::string text;
        std::string error;
    };
    // Columns count from 1. In the first row the bracket and quote take columns 1 and 2, the run 3
    // to 39, and the NUL stands at 40. On the second line the quote alone comes before the run,
    // which gives 39. In the last row the NUL is at 40 too, but the bad byte after another 37
    // letters, at 78, is the one reported.
    const std::vector<Row> rows = {
        { "inside a long text", "[\"" + run + nul + run + "\"]",
            "Invalid control character at line 1, column 40" },
        { "on a later line, the first of two", "[\n\"" + run + nul + nul + run + "\"]",
            "Invalid control character at line 2, column 39" },
        { "at the very end", "[\"" + run + "\"]" + nul,
            "Invalid control character at line 1, column 42" },
        { "before a byte that is not UTF-8", "[\"" + run + nul + run + "\xFF\"]",
            "Invalid UTF-8 byte 0xff at line 1, column 78" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseJson(row.text).error, row.error);
    }
}

TEST(JsonReader, SyntaxErrorsNameLineAndColumn)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *error;
    };
    // Two kinds of position are fixed here. An invalid value is named at the start of its token,
    // so "0.5x" in "[1, 0.5x]" is column 5 although the x is further on. A missing part is named
    // where it should have begun: in "[1, 2." that is column 7, one past the six characters of the
    // text.
    const Row rows[] = {
        { "unknown word", "{\n  \"a\": 1,\n  \"b\": x\n}", "Invalid value. (line 3, column 8)" },
        { "a spelling that is not NaN starts at the token", "{\n  \"a\": NaN.5\n}",
            "Invalid value. (line 2, column 8)" },
        { "minus before NaN", "[1,\n -NaN]", "Invalid value. (line 2, column 2)" },
        { "missing exponent digits point after the e", "[1e]",
            "Miss exponent in number. (line 1, column 4)" },
        // The same faults after an array's first number, where a column is read by another path.
        { "exponent sign without digits", "[1, 1e+]",
            "Miss exponent in number. (line 1, column 8)" },
        { "fraction then e without digits", "[1, 1.5e]",
            "Miss exponent in number. (line 1, column 9)" },
        { "letter after a number names the token", "[1, 0.5x]",
            "Invalid value. (line 1, column 5)" },
        { "point at the very end", "[1, 2.", "Miss fraction part in number. (line 1, column 7)" },
        { "leading zero", "[1,\n 01]", "Invalid value. (line 2, column 2)" },
        { "minus before a point", "[1, -.5]", "Invalid value. (line 1, column 6)" },
        { "number cut at the end of the text", "[1, 2.5",
            "Missing a comma or ']' after an array element. (line 1, column 8)" },
    };
    JsonReadOptions columns;
    columns.numberArraysAsColumns = true;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both modes must give the same message, so a fault found on the column path is held to
        // the position the plain path reports.
        for (const JsonReadOptions &options : { JsonReadOptions(), columns }) {
            const JsonReadResult r = parseJson(row.text, options);
            ASSERT_EQ(r.status, JsonReadResult::Status::SyntaxError);
            EXPECT_EQ(r.error, row.error);
        }
    }
}

// Every JSON number reads as the correctly rounded double, or as the exact integer when it has
// neither fraction nor exponent; each row is read as the whole text, inside an array and as a
// column's second number.
TEST(JsonReader, NumbersReadCorrectlyRoundedAtEveryLengthAndRange)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char *name;
        std::string text;
        double floating; // the expected value when the text is a floating number
    };
    // Above 2^53 doubles are two apart, so 9007199254740993 lies halfway between ...992 and ...994
    // and goes to the even one, ...992. With 200 zeros and a 1 behind it, the value is just over
    // halfway and must become ...994, so a digit that far back still counts. Values out of range
    // are no errors: they become infinity or a zero with the sign of the text.
    const std::vector<Row> rows = {
        { "zero with 400 zeros after the point", "0." + std::string(400, '0'), 0.0 },
        { "a digit after 50 zeros", "0." + std::string(50, '0') + "1", 1e-51 },
        { "a digit after 400 zeros", "0." + std::string(400, '0') + "1", 0.0 },
        { "zero with a large exponent", "0e41", 0.0 },
        { "zero with the largest exponent", "0e308", 0.0 },
        { "negative zero with a huge exponent", "-0e99999999999999999999", -0.0 },
        { "beyond the double range", "1e400", kInf },
        { "below the negative double range", "-1e400", -kInf },
        { "many digits beyond the range", std::string(400, '9') + ".0", kInf },
        { "a huge exponent", "1e99999999999999999999", kInf },
        { "below the smallest subnormal", "1e-400", 0.0 },
        { "negative, below the smallest subnormal", "-1e-400", -0.0 },
        { "smallest subnormal", "4.9e-324", 4.9e-324 },
        { "largest double", "1.7976931348623157e308", 1.7976931348623157e308 },
        { "rounds past the largest double", "1.7976931348623159e308", kInf },
        { "hard case near the smallest normal", "2.2250738585072011e-308",
            2.2250738585072011e-308 },
        { "long mantissa with a negative exponent", "1" + std::string(800, '0') + "e-800", 1.0 },
        { "long mantissa, halfway case rounds to even",
            "9007199254740993" + std::string(200, '0') + "e-200", 9007199254740992.0 },
        { "just above halfway rounds up", "9007199254740993" + std::string(200, '0') + "1e-201",
            9007199254740994.0 },
        { "fast path", "0.978", 0.978 },
        { "fast path, negative exponent", "-1.5e-9", -1.5e-9 },
        { "seventeen digits", "0.12345678901234567", 0.12345678901234567 },
        { "integer above 2^53 with a fraction", "9007199254740993.0", 9007199254740992.0 },
        { "capital exponent with sign", "25E+1", 250.0 },
        // Either side of what the converter takes in one step: 19 and 20 significant digits,
        // exponents of three and four digits, 2^53 and its neighbours, subnormals.
        { "nineteen significant digits", "1.234567890123456789", 1.234567890123456789 },
        { "twenty significant digits", "12345678901234567890.5", 12345678901234567890.5 },
        { "twenty digits after zeros", "0.00012345678901234567891", 0.00012345678901234567891 },
        { "three-digit exponent", "1.5e300", 1.5e300 },
        { "three-digit negative exponent", "-7.25e-123", -7.25e-123 },
        { "four-digit exponent with a leading zero", "1e0300", 1e300 },
        { "four-digit exponent beyond the range", "2e1000", kInf },
        { "four-digit negative exponent below the range", "-2e-1000", -0.0 },
        { "2^53 - 1", "9007199254740991.0", 9007199254740991.0 },
        { "2^53 + 1 by an exponent", "9007199254740993e0", 9007199254740992.0 },
        { "2^53 + 3, odd above 2^53", "9.007199254740995e15", 9007199254740996.0 },
        { "largest subnormal", "2.2250738585072009e-308", 2.2250738585072009e-308 },
        { "a subnormal", "1.5e-310", 1.5e-310 },
        { "halfway to the smallest subnormal rounds to zero", "2.4703282292062327e-324", 0.0 },
        { "just above halfway rounds to the smallest subnormal", "2.4703282292062328e-324",
            4.9e-324 },
        { "negative zero", "-0.0", -0.0 },
        { "negative zero with an exponent", "-0e5", -0.0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string &text : { row.text, "[" + row.text + "]" }) {
            const JsonValue v = parsed(text);
            // Refers into v for the array form and to v itself otherwise, so v has to outlive it.
            const JsonValue &number = v.isArray() ? v.asArray().at(0) : v;
            ASSERT_TRUE(number.isFloating());
            EXPECT_EQ(number.asFloating(), row.floating);
            // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(number.asFloating()), std::signbit(row.floating));
        }
        JsonReadOptions columns;
        columns.numberArraysAsColumns = true;
        // The leading 0 is an integer, so the column starts as an integer one and has to take a
        // floating number as its second element.
        const JsonReadResult read = parseJson("[0, " + row.text + "]", columns);
        ASSERT_TRUE(read.ok()) << read.error;
        const double inColumn = read.value.asColumn()[1];
        EXPECT_EQ(inColumn, row.floating);
        EXPECT_EQ(std::signbit(inColumn), std::signbit(row.floating));
    }
}

TEST(JsonReader, IntegersStayExactIntegersBeyondSixtyFourBits)
{
    struct Row
    {
        const char *name;
        std::string text;
        JsonValue::Kind kind;
    };
    // The border is the signed 64-bit range: 9223372036854775807 is still Integer and one more is
    // LongInteger, likewise at the negative end. The number of digits does not decide it, as the
    // rows on both sides of the border have nineteen.
    const std::vector<Row> rows = {
        { "2^53 - 1", "9007199254740991", JsonValue::Kind::Integer },
        { "above 2^53", "9007199254740993", JsonValue::Kind::Integer },
        { "eighteen digits", "-999999999999999999", JsonValue::Kind::Integer },
        { "nineteen digits", "1000000000000000001", JsonValue::Kind::Integer },
        { "largest 64-bit", "9223372036854775807", JsonValue::Kind::Integer },
        { "smallest 64-bit", "-9223372036854775808", JsonValue::Kind::Integer },
        { "one above", "9223372036854775808", JsonValue::Kind::LongInteger },
        { "one below", "-9223372036854775809", JsonValue::Kind::LongInteger },
        { "twenty nines", "99999999999999999999", JsonValue::Kind::LongInteger },
        { "beyond the double range", std::string(400, '7'), JsonValue::Kind::LongInteger },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const JsonValue v = parsed("{\"n\": " + row.text + "}");
        const JsonValue &n = *v.member("n");
        EXPECT_EQ(n.kind(), row.kind);
        // The digits must come back unchanged, which a detour through a double would not allow:
        // 9007199254740993 would return as 9007199254740992.
        EXPECT_EQ(numberText(n), row.text);
        EXPECT_EQ(writeJson(v, 4), "{\n    \"n\": " + row.text + "\n}");
        EXPECT_FALSE(n.isFloating());
        EXPECT_TRUE(n.isNumber());
    }
    // A long integer converts to the nearest double. Around 1e20 doubles are 16384 apart, so
    // twenty nines, one less than 1e20, give 1e20 itself. 400 digits exceed the range and give
    // infinity, and toInteger() gives nothing instead of a cut value.
    EXPECT_EQ(parsed("99999999999999999999").toNumber(), 1e20);
    EXPECT_EQ(parsed(std::string(400, '7')).toNumber(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(
        parsed("-" + std::string(400, '7')).toNumber(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(parsed("99999999999999999999").toInteger().has_value());
}

TEST(JsonReader, ObjectsWithManyMembersKeepOrderAndTheRepeatedNameRule)
{
    // The loop leaves a comma after its last member, which the two repeated names then continue.
    // They sit near the start and at the very end of the 5000, so the lookup of an earlier name is
    // tried at both extremes.
    std::string text = "{";
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += "\"k7\": \"last\", \"k4999\": null}";
    const JsonValue v = parsed(text);
    const JsonObject &object = v.asObject();
    ASSERT_EQ(object.size(), static_cast<std::size_t>(n));
    // The repeats must neither add members nor move them: k7 stays at index 7 although its value
    // came last.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(object.members()[static_cast<std::size_t>(i)].first, "k" + std::to_string(i));
    EXPECT_EQ(*object.find("k7"), JsonValue("last"));
    EXPECT_TRUE(object.find("k4999")->isNull());
    EXPECT_EQ(*object.find("k1234"), JsonValue(1234));
    EXPECT_EQ(object.find("k5000"), nullptr);
}

TEST(JsonReader, RejectsNestingDeeperThanTheLimitWithoutOverflowingTheStack)
{
    // The limit is inclusive: exactly kMaxJsonDepth open brackets are accepted.
    const std::string atLimit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(parseJson(atLimit).ok());

    // The brackets are balanced, so depth is the one fault in this text. A reader that recursed
    // through all 200000 levels would risk the stack before it could report anything.
    const int deep = 200000;
    const std::string tooDeep = std::string(deep, '[') + std::string(deep, ']');
    const JsonReadResult r = parseJson(tooDeep);
    EXPECT_EQ(r.status, JsonReadResult::Status::SyntaxError);
    EXPECT_NE(r.error.find("Nesting"), std::string::npos) << r.error;
}

// A file's bytes are given back behind the parse of a large text: what is read and where an error
// is found stay exactly as when the text is held whole.
TEST(JsonReader, ReadingAFilesBytesGivesWhatReadingTheTextGives)
{
    // Rows of numbers on lines of their own, about 5 MB: twice the unit given back.
    std::string rows;
    for (int row = 0; row < 1100; ++row) {
        rows += row ? ",\n  [" : "\n  [";
        // A quarter is exact in binary, so these values carry no rounding. The number itself
        // encodes its place: row 3, index 7 is 3007.25, and a misplaced one would differ.
        for (int i = 0; i < 400; ++i)
            rows += (i ? ", " : "") + std::to_string(row * 1000 + i) + ".25";
        rows += "]";
    }
    struct Row
    {
        const char *name;
        std::string text;
    };
    const std::vector<Row> cases = {
        { "valid", "{\"grid\": [" + rows + "],\n \"units\": \"cm\"}" },
        { "error on the last line", "{\"grid\": [" + rows + "],\n \"units\": cm}" },
        { "error in the last number", "[" + rows + ", [1, 2.]]" },
        { "numbers then a text in the last array", "[" + rows + ", [1, 2, \"x\"]]" },
        { "too deep at the end",
            "[" + rows + ", " + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')
                + "]" },
    };
    // Memory is given back while numbers go into columns, the mode a database is read in.
    JsonReadOptions options;
    options.numberArraysAsColumns = true;
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        FileBytes bytes;
        // The bytes are copied into reserved room through data(), and resize() then sets the
        // length.
        bytes.reserve(row.text.size());
        std::copy(row.text.begin(), row.text.end(), bytes.data());
        bytes.resize(row.text.size());
        const JsonReadResult fromText = parseJson(row.text, options);
        // The buffer is moved in, so the parse owns it and may release parts as it goes. The text
        // version works on row.text, which stays whole and is still valid here.
        const JsonReadResult fromBytes = parseJson(std::move(bytes), options);
        EXPECT_EQ(fromBytes.status, fromText.status);
        EXPECT_EQ(fromBytes.error, fromText.error);
        EXPECT_TRUE(fromBytes.value == fromText.value);
    }
}

// The numbers after an array's first go into a column by a shorter path where enough text
// follows them: each must equal the number read alone, bit for bit, the column must be an
// integer one exactly when every number is an integer, and a faulty number must fail exactly
// where the plain read fails.
TEST(JsonReader, ColumnNumbersEqualTheSameNumbersReadAlone)
{
    std::vector<std::string> texts = { "0", "-0", "7", "-12", "123456789012345678",
        "1234567890123456789", "-9223372036854775808", "0.0", "-0.0", "0.5", "1.0031e-09",
        "9.7025e-10", "25E+1", "2e-0", "1e22", "1e23", "1e-22", "1e-23", "9007199254740993.0",
        "9007199254740992.5", "9007199254740993e-1", "0.1234567890123456789",
        "0.00000000000000000001", "1.234567890123456789", "12345678901234567.5", "1e308", "1e309",
        "-1e-400", "4.9e-324", "1e0005", "NaN", "Infinity", "-Infinity",
        "123456789012345678901234567890", "9007199254740991", "-999999999999999999",
        "1000000000000000001", "-0e5", "1e0300", "1.5e-310" };
    // Decimals around the limits of the shorter path: up to 21 digits, exponents up to ±30.
    std::mt19937_64 random(20261216);
    // The generator's seed is fixed, so each run tries the same 3000 numbers and a failure can be
    // repeated.
    for (int i = 0; i < 3000; ++i) {
        std::string digits;
        const auto length = 1 + random() % 21;
        for (std::uint64_t k = 0; k < length; ++k)
            digits += static_cast<char>('0' + random() % 10);
        // JSON allows no leading zeros, so they are cut, but one digit must remain. "0042" loses
        // two characters; in "000" the search finds nothing, and the minimum limits the cut to
        // two, leaving "0".
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        std::string text = random() % 2 ? "-" + digits : digits;
        // The point goes strictly between two digits, since ".5" and "5." are not JSON. The size
        // difference skips a minus: for "-123" and point 1 the position is 4 - 3 + 1 = 2, giving
        // "-1.23". A point beyond the shortened digits is left out.
        if (const auto point = random() % (length + 1); point > 0 && point < digits.size())
            text.insert(text.size() - digits.size() + point, ".");
        // Gives exponents from -30 to 30.
        if (random() % 2)
            text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        texts.push_back(text);
    }

    JsonReadOptions columns;
    columns.numberArraysAsColumns = true;
    // Spaces behind the last number supply the text that the shorter path needs ahead of it;
    // without them the tested number could stand too close to the end and be read the plain way.
    const std::string room(40, ' ');
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const JsonValue alone = parsed(text);
        // The tested number stands second because the first one is read by another path. Its
        // neighbours are integers, so whether the column is an integer one depends on the tested
        // number alone.
        const JsonReadResult read = parseJson("[1, " + text + ", 2" + room + "]", columns);
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_TRUE(read.value.isColumn());
        const NumericColumn &column = read.value.asColumn();
        ASSERT_EQ(column.size(), 3u);
        const double expected = *alone.toNumber();
        // NaN is compared by kind because its bits may differ without meaning. The other values
        // are compared by their bytes, which also tells -0.0 from 0.0.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(column[1]));
        } else {
            const double got = column[1];
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " != " << expected;
        }
        EXPECT_EQ(column.isInteger(), alone.isInteger() || alone.isLongInteger());
    }

    for (const char *faulty : { "01", "-01", "1.", "1.e5", "1e", "1e+", "-", "1.5x", "2-", "0x1",
             "1e5.5", "NaNa", "-NaN", "1.5E+-3", "123456789012345678901234x", "1.5e", "0.5x",
             "00.5", "-.5", "1.5e-", "0.5.5", "1e400x", "Infinity5", "-Infinityx" }) {
        SCOPED_TRACE(faulty);
        const std::string text = "[1.5,\n " + std::string(faulty) + ", 2" + room + "]";
        // The expected message is taken from the plain read, not written out here, so this checks
        // that the two paths agree and not what the wording is.
        const JsonReadResult plain = parseJson(text);
        const JsonReadResult read = parseJson(text, columns);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.status, plain.status);
        EXPECT_EQ(read.error, plain.error);
    }
}

// Every column of a text shares one store of numbers; an array that turns out not to be all
// numbers gives its room back to the columns after it. Each column must keep its own numbers,
// also once the parse result is gone.
TEST(JsonReader, ColumnsKeepTheirOwnNumbersWhereArraysTurnOutMixed)
{
    // Builds the expected column by hand; the flag says whether it is an integer one, which the
    // equality below is meant to cover along with the numbers.
    const auto column = [](std::vector<double> numbers, bool integer) {
        return JsonValue(NumericColumn(std::move(numbers), integer));
    };
    const auto object = [](const JsonObject::Members &members) {
        JsonObject built;
        for (const auto &[name, value] : members)
            built.set(name, value);
        return JsonValue(std::move(built));
    };
    struct Row
    {
        const char *text;
        JsonValue expected;
    };
    // Arrays turn out mixed at different points. In the first text "b" has stored 4 when "[5, 6]"
    // starts, and that inner array is still a column. In the second, 3 is followed by a text; in
    // the third, null comes first, before a number is stored. In each a later column has to get
    // its own numbers. An empty array counts as a column that is not an integer one.
    const std::vector<Row> cases = {
        { R"({"a": [1, 2, 3], "b": [4, [5, 6], 7], "c": [8.5, 9]})",
            object({ { "a", column({ 1, 2, 3 }, true) },
                { "b",
                    JsonValue(JsonArray { JsonValue(std::int64_t { 4 }), column({ 5, 6 }, true),
                        JsonValue(std::int64_t { 7 }) }) },
                { "c", column({ 8.5, 9 }, false) } }) },
        { R"([[1, 2], [], [3, "x"], [4.5]])",
            JsonValue(JsonArray { column({ 1, 2 }, true), column({}, false),
                JsonValue(JsonArray { JsonValue(std::int64_t { 3 }), JsonValue("x") }),
                column({ 4.5 }, false) }) },
        { R"([[], [1.5, 2], [null, 3], [4]])",
            JsonValue(JsonArray { column({}, false), column({ 1.5, 2 }, false),
                JsonValue(JsonArray { JsonValue(), JsonValue(std::int64_t { 3 }) }),
                column({ 4 }, true) }) },
    };
    JsonReadOptions columns;
    columns.numberArraysAsColumns = true;
    for (const Row &row : cases) {
        SCOPED_TRACE(row.text);
        const JsonReadResult read = parseJson(row.text, columns);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_TRUE(read.value == row.expected) << writeJson(read.value, 0, nullptr);
    }

    // Enough numbers for a store of large pages, cut back to what is used once the text is read.
    std::string text = "[";
    for (int i = 0; i < 400000; ++i)
        text += (i ? ", " : "") + std::to_string(i) + ".5";
    text += "]";
    // Both are declared outside the block so that they outlive the parse result.
    NumericColumn kept;
    NumericColumn small;
    {
        // The long array occurs twice. The first copy sits in an array that ends with a plain 1
        // and so is mixed, while the second and "[7, 8]" are columns after it in the same store.
        const JsonReadResult read = parseJson("[[" + text + ", 1], " + text + ", [7, 8]]", columns);
        ASSERT_TRUE(read.ok()) << read.error;
        // Copies of the columns are taken, and the result is destroyed at the end of the block, so
        // the store must stay alive for as long as a column uses it.
        kept = read.value.asArray()[1].asColumn();
        small = read.value.asArray()[2].asColumn();
    }
    ASSERT_EQ(kept.size(), 400000u);
    EXPECT_EQ(kept[0], 0.5);
    // The last number is the one most at risk when the store is cut back to its used size.
    EXPECT_EQ(kept[399999], 399999.5);
    // The small column lies behind 800000 longer-lived neighbours in the text, so its values also
    // show that its start within the store is still right.
    EXPECT_EQ(small.values(), (std::vector<double> { 7, 8 }));
}
