#include "core/json_reader.h"
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talveron;

namespace {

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
        if (first.isFloating() && std::isnan(first.asFloating()))
            EXPECT_TRUE(again.isFloating() && std::isnan(again.asFloating()));
        else
            EXPECT_EQ(again, first);
    }
}

TEST(JsonReader, KeepsMemberOrderAndTheFirstPositionWithTheLastValueOfARepeatedName)
{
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
        std::string text;
        JsonReadResult::Status status;
    };
    const Row rows[] = {
        { "empty text", "", JsonReadResult::Status::SyntaxError },
        { "not JSON", "hello", JsonReadResult::Status::SyntaxError },
        { "byte-order mark", "\xEF\xBB\xBF{}", JsonReadResult::Status::SyntaxError },
        { "trailing content", "{} x", JsonReadResult::Status::SyntaxError },
        { "Inf is no token", "[1.0, Inf]", JsonReadResult::Status::SyntaxError },
        { "-Inf is no token", "{\"a\": -Inf}", JsonReadResult::Status::SyntaxError },
        { "-NaN is no token", "-NaN", JsonReadResult::Status::SyntaxError },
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
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(JsonReader, SyntaxErrorsNameLineAndColumn)
{
    const JsonReadResult r = parseJson("{\n  \"a\": 1,\n  \"b\": x\n}");
    ASSERT_EQ(r.status, JsonReadResult::Status::SyntaxError);
    EXPECT_NE(r.error.find("line 3, column 8"), std::string::npos) << r.error;
}

TEST(JsonReader, RejectsNestingDeeperThanTheLimitWithoutOverflowingTheStack)
{
    const std::string atLimit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(parseJson(atLimit).ok());

    const int deep = 200000;
    const std::string tooDeep = std::string(deep, '[') + std::string(deep, ']');
    const JsonReadResult r = parseJson(tooDeep);
    EXPECT_EQ(r.status, JsonReadResult::Status::SyntaxError);
    EXPECT_NE(r.error.find("Nesting"), std::string::npos) << r.error;
}
