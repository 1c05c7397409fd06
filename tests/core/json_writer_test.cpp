/*
 * Compares the text written for JSON values with the expected layout, number forms and escapes,
 * and reads one escaped text back through the parser. Outside the line-end check and the round
 * trip, whole strings are compared, so indentation and member order count as much as the values.
 */
#include "core/json_reader.h"
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talveron;

TEST(JsonWriter, LaysOutNestedValuesOneMemberPerLine)
{
    JsonObject inner;
    inner.set("O", 35.7);
    inner.set("Ni", 1);
    JsonObject top;
    top.set("H", inner);
    top.set("empty", JsonObject());
    top.set("list", JsonArray { JsonValue(1), JsonValue(2.5), JsonValue() });
    top.set("none", JsonArray());

    EXPECT_EQ(writeJson(top, 2, "\n"),
        "{\n"
        "  \"H\": {\n"
        "    \"O\": 35.7,\n"
        "    \"Ni\": 1\n"
        "  },\n"
        "  \"empty\": {},\n"
        "  \"list\": [\n"
        "    1,\n"
        "    2.5,\n"
        "    null\n"
        "  ],\n"
        "  \"none\": []\n"
        "}");
    // A find result of 0 means the text starts with this piece. The check covers the line end and
    // the indentation after it, not the rest of the text.
    EXPECT_EQ(writeJson(top, 2, "\r\n").find("{\r\n  \"H\": {\r\n"), 0u);
}

TEST(JsonWriter, WritesNumbersAndTextsAsTheFileFormatWants)
{
    struct Row
    {
        const char *name;
        JsonValue value;
        const char *text;
    };
    // The stored kind decides the number's text, so 2 and 2.0 differ. Characters outside ASCII
    // become UTF-16 units: the bytes F0 9F 98 80 are U+1F600, and taking off 0x10000 leaves
    // 0xF600, whose upper ten bits give d83d and lower ten de00.
    const Row rows[] = {
        { "integer stays integer", JsonValue(2), "2" },
        { "whole floating keeps its point", JsonValue(2.0), "2.0" },
        { "shortest floating", JsonValue(0.978), "0.978" },
        { "small floating", JsonValue(1e-5), "1e-05" },
        { "NaN", JsonValue(std::nan("")), "NaN" },
        { "Infinity", JsonValue(HUGE_VAL), "Infinity" },
        { "-Infinity", JsonValue(-HUGE_VAL), "-Infinity" },
        { "quote and backslash", JsonValue("a\"b\\c"), R"("a\"b\\c")" },
        { "named control characters", JsonValue("\b\f\n\r\t"), R"("\b\f\n\r\t")" },
        { "other control characters and DEL", JsonValue(std::string("\x01\x1f\x7f")),
            R"("\u0001\u001f\u007f")" },
        { "slash not escaped", JsonValue("a/b"), R"("a/b")" },
        { "non-ASCII as lower-case escapes", JsonValue("Chondrit\xC3\xA9"), R"("Chondrit\u00e9")" },
        { "above U+FFFF as a surrogate pair", JsonValue("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")" },
        { "integer column", JsonValue(NumericColumn({ 10, 20 }, true)), "[\n    10,\n    20\n]" },
        { "integer column beyond 64 bits stays digits",
            JsonValue(NumericColumn({ 1e20, -1e19 }, true)),
            "[\n    100000000000000000000,\n    -10000000000000000000\n]" },
        { "integer beyond 64 bits", JsonValue(LongInteger { "-99999999999999999999" }),
            "-99999999999999999999" },
        { "floating column", JsonValue(NumericColumn({ 10, 0.5 }, false)),
            "[\n    10.0,\n    0.5\n]" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(writeJson(row.value, 4, "\n"), row.text);
    }
}

TEST(JsonWriter, EscapedNonAsciiNamesReadBackEqual)
{
    JsonObject profiles;
    profiles.set("M\xC3\xA9t\xC3\xA9orite \xE2\x82\xAC", JsonObject());
    const JsonReadResult back = parseJson(writeJson(profiles, 2));
    // ASSERT ends the test here if parsing failed, before back.value is compared.
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value, JsonValue(profiles));
}
