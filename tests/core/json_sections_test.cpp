// A large object is read by several threads, its sections' members beside each other. Whatever the
// text, the result must be the one of the reading in order: the same value, the same status and
// the same error with the same line and column.
#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace talveron;

namespace {

JsonReadOptions inOrder(bool columns)
{
    JsonReadOptions options;
    options.numberArraysAsColumns = columns;
    options.threads = 1;
    return options;
}

// Every text of more than one byte is split, into pieces of a few dozen bytes for a short one.
JsonReadOptions inSections(bool columns, unsigned threads)
{
    JsonReadOptions options;
    options.numberArraysAsColumns = columns;
    options.sectionsInParallelFrom = 1;
    options.threads = threads;
    return options;
}

void expectSameRead(const std::string &text)
{
    for (const bool columns : { true, false }) {
        const JsonReadResult expected = parseJson(text, inOrder(columns));
        for (const unsigned threads : { 2u, 5u }) {
            SCOPED_TRACE(
                (columns ? "columns, " : "values, ") + std::to_string(threads) + " threads");
            const JsonReadResult read = parseJson(text, inSections(columns, threads));
            ASSERT_EQ(read.status, expected.status) << read.error << " / " << expected.error;
            EXPECT_EQ(read.error, expected.error);
            EXPECT_TRUE(read.value == expected.value);
        }
    }
}

// A database as the program writes one: sections of isotopes, each a few columns and an object
// of elements, one member per line.
std::string databaseText(int isotopes, int rows)
{
    std::string text = "{\n  \"chondrite\": {\n";
    for (int i = 0; i < isotopes; ++i) {
        text += "    \"I" + std::to_string(i) + "\": {\n      \"radius\": [";
        for (int r = 0; r < rows; ++r)
            text += (r ? ", " : "") + std::to_string(10 + r);
        text += "],\n      \"elementalProductionRate\": {\n        \"Fe\": {\"units\": "
                "\"atoms/g/yr\", \"productionRate\": [";
        for (int r = 0; r < rows; ++r)
            text += (r ? ", " : "") + std::to_string(i + r * 0.25);
        text += "]}\n      }\n    }";
        text += i + 1 < isotopes ? ",\n" : "\n";
    }
    text += "  },\n  \"version\": 3\n}";
    return text;
}

// A database whose isotopes hold several columns before and after their object of elements, and
// several elements each: isotopes, their element rates and the elements are all read member by
// member, so a stretch ends and begins at every depth.
std::string layeredDatabaseText(int isotopes, int elements, int rows)
{
    const auto column = [rows](const std::string &indent, const std::string &name, int seed) {
        std::string text = indent + "\"" + name + "\": [";
        for (int r = 0; r < rows; ++r)
            text += (r ? ", " : "") + std::to_string(seed + r * 0.5);
        return text + "]";
    };
    std::string text = "{\n  \"chondrite\": {\n";
    for (int i = 0; i < isotopes; ++i) {
        text += "    \"I" + std::to_string(i) + "\": {\n" + column("      ", "radius", i) + ",\n"
            + column("      ", "depth", 2 * i) + ",\n      \"radius_units\": \"cm\",\n"
            + "      \"elementalProductionRate\": {\n";
        for (int e = 0; e < elements; ++e) {
            text += "        \"E" + std::to_string(e) + "\": {\"units\": \"ccSTP/g/Ma\", "
                + column("", "productionRate", e + i) + "}";
            text += e + 1 < elements ? ",\n" : "\n";
        }
        text += "      },\n" + column("      ", "after", 3 * i) + "\n    }";
        text += i + 1 < isotopes ? ",\n" : "\n";
    }
    text += "  },\n  \"version\": 3\n}";
    return text;
}

// "0,1,2,...": numbers of one byte and a comma each.
std::string denseNumbers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(i % 10);
    return text;
}

// Texts of characters of every length, so that pieces split at any byte would cut one; `fault`
// goes into the last member but one.
std::string utf8Text(const std::string &fault)
{
    std::string text = "{\n  \"s\": {\n";
    for (int i = 0; i < 40; ++i) {
        text += "    \"n" + std::to_string(i) + "\": \"";
        for (int k = 0; k < 5 + i % 7; ++k)
            text += "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
        if (i == 38)
            text += fault;
        text += i + 1 < 40 ? "\",\n" : "\"\n";
    }
    return text + "  }\n}";
}

} // namespace

TEST(JsonSections, ReadAsInOrder)
{
    struct Row
    {
        const char *name;
        std::string text;
    };
    const std::string database = databaseText(12, 6);
    const std::vector<Row> rows = {
        { "a database", database },
        { "minified: no line to guess members by",
            "{\"s\":{\"a\":[1,2,3],\"b\":{\"c\":[4.5]},\"d\":\"x\"},\"e\":null}" },
        { "empty object", "{}" },
        { "empty section", "{\n  \"s\": {},\n  \"t\": {\n    \"a\": 1\n  }\n}" },
        { "a member named twice keeps its first place and its last value",
            "{\n  \"s\": {\n    \"a\": [1],\n    \"b\": [2],\n    \"a\": [3.5]\n  },\n"
            "  \"s\": {\n    \"z\": 0\n  }\n}" },
        { "names with escapes",
            "{\n  \"s\\n\": {\n    \"\\u00e9\\\"\": [1, 2],\n    \"\\\\\": 2\n"
            "  }\n}" },
        { "several sections, lines indented like members at other depths",
            "{\n  \"s\": {\n    \"a\": {\n    \"inner\": [1, 2]\n    },\n    \"b\": [3]\n  },\n"
            "  \"t\": {\n    \"c\": [4, \"x\", 5],\n    \"d\": [-Infinity, Infinity]\n  }\n}" },
        { "mixed arrays and long integers",
            "{\n  \"s\": {\n    \"a\": [1, 2, {\"x\": [3]}],\n"
            "    \"b\": [123456789012345678901234567890, 2.5],\n    \"c\": []\n  }\n}" },
        { "root members that are no sections",
            "{\n  \"n\": 1,\n  \"s\": {\n    \"a\": 1\n  },\n  \"t\": [1, 2],\n  \"u\": \"v\"\n}" },
        { "blanks everywhere",
            " \r\n\t{ \"s\" \n : \t{\n    \"a\" : [ 1 , 2 ] ,\n    \"b\"\n:\n"
            "[3]\n } \n , \"t\" : true } \n " },
        { "a value after the object", "{\n  \"s\": {\n    \"a\": 1\n  }\n} {}" },
        { "missing colon", "{\n  \"s\": {\n    \"a\": 1,\n    \"b\" [2]\n  }\n}" },
        { "missing comma between members",
            "{\n  \"s\": {\n    \"a\": [1]\n    \"b\": [2]\n  }\n}" },
        { "trailing comma in a section", "{\n  \"s\": {\n    \"a\": [1],\n  }\n}" },
        { "a separator where a value belongs",
            "{\n  \"s\": {\n    \"a\": ,\n    \"b\": 1\n  }\n}" },
        { "a closing bracket where a value belongs", "{\n  \"s\": {\n    \"a\": ]\n  }\n}" },
        { "a name that is no text", "{\n  \"s\": {\n    a: 1\n  }\n}" },
        { "an unfinished name", "{\n  \"s\": {\n    \"a" },
        { "a bad escape in a name", "{\n  \"s\": {\n    \"a\\x\": 1\n  }\n}" },
        { "a bad number in a member", "{\n  \"s\": {\n    \"a\": [1, 2.],\n    \"b\": 1\n  }\n}" },
        { "an unclosed section", "{\n  \"s\": {\n    \"a\": [1]" },
        { "an unclosed object", "{\n  \"s\": {\n    \"a\": [1]\n  }" },
        { "ends after a comma", "{\n  \"s\": {\n    \"a\": [1],\n" },
        { "ends after a colon", "{\n  \"s\": {\n    \"a\":   " },
        { "brackets that do not match", "{\n  \"s\": {\n    \"a\": [1, 2}\n  }\n}" },
        { "too deep in a member",
            "{\n  \"s\": {\n    \"a\": " + std::string(kMaxJsonDepth - 2, '[')
                + std::string(kMaxJsonDepth - 2, ']')
                + ",\n    \"b\": " + std::string(kMaxJsonDepth - 1, '[')
                + std::string(kMaxJsonDepth - 1, ']') + "\n  }\n}" },
        { "too deep in a root member",
            "{\n  \"n\": " + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')
                + "\n}" },
        { "numbers closer together than the room first made for them",
            "{\n  \"s\": {\n    \"a\": [" + std::string(3999, '7') + "],\n    \"b\": ["
                + denseNumbers(3000) + "],\n    \"c\": [" + denseNumbers(5) + ", \"x\"]\n  }\n}" },
        { "characters of two to four bytes throughout", utf8Text("") },
        { "a byte that is no UTF-8 late in the text", utf8Text("\xC3\x28") },
        { "a character cut short", utf8Text("\xE2\x82") },
        { "an overlong form", utf8Text("\xC0\xAF") },
        { "a NUL byte", utf8Text(std::string(1, '\0')) },
        { "a fault late in a database",
            database.substr(0, database.size() - 40) + "x"
                + database.substr(database.size() - 39) },
        { "isotopes with columns around several elements", layeredDatabaseText(9, 5, 7) },
        { "an element that is no object, an isotope that is no object",
            "{\n  \"s\": {\n    \"I0\": {\n      \"r\": [1],\n      \"e\": {\n"
            "        \"E0\": [2, 3],\n        \"E1\": {\"u\": [4]}\n      }\n    },\n"
            "    \"I1\": [5],\n    \"I2\": {\n      \"e\": {}\n    }\n  }\n}" },
        { "members deeper than the elements",
            "{\n  \"s\": {\n    \"I0\": {\n      \"e\": {\n        \"E0\": {\n"
            "          \"x\": {\n            \"y\": [1]\n          }\n        }\n      }\n"
            "    }\n  }\n}" },
        { "missing colon in an isotope",
            "{\n  \"s\": {\n    \"I0\": {\n      \"r\": [1],\n      \"e\" {}\n    }\n  }\n}" },
        { "a separator for an element's value",
            "{\n  \"s\": {\n    \"I0\": {\n      \"e\": {\n        \"E0\": ,\n"
            "        \"E1\": {}\n      }\n    }\n  }\n}" },
        { "missing comma between elements",
            "{\n  \"s\": {\n    \"I0\": {\n      \"e\": {\n        \"E0\": {}\n"
            "        \"E1\": {}\n      }\n    }\n  }\n}" },
        { "an element's object unclosed",
            "{\n  \"s\": {\n    \"I0\": {\n      \"e\": {\n"
            "        \"E0\": {\"u\": [1]\n" },
        { "an isotope's name that is no text",
            "{\n  \"s\": {\n    \"I0\": {\n      r: [1]\n    }\n  }\n}" },
        { "too deep in an element",
            "{\n  \"s\": {\n    \"I0\": {\n      \"e\": {\n        \"E0\": "
                + std::string(kMaxJsonDepth - 4, '[') + std::string(kMaxJsonDepth - 4, ']')
                + ",\n        \"E1\": " + std::string(kMaxJsonDepth - 3, '[')
                + std::string(kMaxJsonDepth - 3, ']') + "\n      }\n    }\n  }\n}" },
        { "too deep in an isotope's column",
            "{\n  \"s\": {\n    \"I0\": {\n      \"r\": " + std::string(kMaxJsonDepth - 3, '[')
                + std::string(kMaxJsonDepth - 3, ']')
                + ",\n      \"t\": " + std::string(kMaxJsonDepth - 2, '[')
                + std::string(kMaxJsonDepth - 2, ']') + "\n    }\n  }\n}" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        expectSameRead(row.text);
    }
}

namespace {

// Faults anywhere in a database: a byte dropped, changed or added, the text cut short. Each must
// read exactly as in order, whichever guesses about members it spoils.
void damageAndCompare(const std::string &database)
{
    const std::string inserts[] = { ",", "}", "]", "{", "[", "\"", ":", "x", " ", "\n    \"",
        "\n    \"a\": 1,", "\\", "\n      \"", "\n        \"b\": {}," };
    std::mt19937 random(36);
    for (int i = 0; i < 300; ++i) {
        std::string text = database;
        const std::size_t at = random() % text.size();
        switch (i % 4) {
        case 0:
            text.erase(at, 1);
            break;
        case 1:
            text.insert(at, inserts[random() % std::size(inserts)]);
            break;
        case 2:
            text[at] = inserts[random() % std::size(inserts)][0];
            break;
        default:
            text.resize(at);
            break;
        }
        SCOPED_TRACE("case " + std::to_string(i) + ", byte " + std::to_string(at));
        expectSameRead(text);
    }
}

} // namespace

TEST(JsonSections, DamagedDatabasesReadAsInOrder)
{
    for (const std::string &database : { databaseText(8, 4), layeredDatabaseText(6, 3, 3) })
        damageAndCompare(database);
}

// A file's bytes are given back behind the reading; a fault far into a large file must still
// name its line and column.
TEST(JsonSections, LargeFileFaultsNameTheirPlace)
{
    for (const std::string &database :
        { databaseText(64, 12000), layeredDatabaseText(80, 6, 2000) }) {
        ASSERT_GT(database.size(), 4 * FileBytes::kDiscardUnit);
        const std::string cut = "\"I57\"";
        const std::size_t late = database.find(cut);
        ASSERT_NE(late, std::string::npos);
        const std::string texts[] = { database,
            database.substr(0, late) + "\"I57\" 1" + database.substr(late + cut.size()),
            database.substr(0, database.size() - 3) };
        for (const std::string &text : texts) {
            JsonReadOptions options = inSections(true, 4);
            options.sectionsInParallelFrom = 1 << 20;
            FileBytes bytes;
            bytes.reserve(text.size());
            std::copy(text.begin(), text.end(), bytes.data());
            bytes.resize(text.size());
            const JsonReadResult expected = parseJson(text, inOrder(true));
            const JsonReadResult read = parseJson(std::move(bytes), options);
            ASSERT_EQ(read.status, expected.status);
            EXPECT_EQ(read.error, expected.error);
            EXPECT_TRUE(read.value == expected.value);
        }
    }
}
