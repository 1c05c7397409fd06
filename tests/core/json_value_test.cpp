/*
 * Checks that an ordered JSON object still finds its members by name after they are overwritten,
 * removed, renamed in place or appended. The steps build on one another, so their order matters.
 */
#include "core/json_value.h"

#include <gtest/gtest.h>

#include <string>

using namespace talveron;

// Large objects look names up through an index: it must follow every way the members change.
TEST(JsonObject, LookupFollowsAppendsRemovalsAndRenames)
{
    for (const int size : { 3, 40, 3000 }) {
        SCOPED_TRACE(size);
        JsonObject object;
        for (int i = 0; i < size; ++i)
            object.set("m" + std::to_string(i), i);
        object.set("m1", "again"); // keeps its place
        EXPECT_EQ(object.members()[1].first, "m1");
        EXPECT_EQ(*object.find("m1"), JsonValue("again"));

        EXPECT_TRUE(object.remove("m0"));
        EXPECT_FALSE(object.remove("m0"));
        EXPECT_EQ(object.find("m0"), nullptr);
        const std::string last = "m" + std::to_string(size - 1);
        EXPECT_EQ(*object.find(last), JsonValue(size - 1));
        EXPECT_EQ(object.members().back().first, last);

        // This rename goes through the member list, not through set or remove, so a lookup by name
        // has to notice it on its own. For size 3 the list is now renamed, m2.
        object.members().front().first = "renamed";
        EXPECT_EQ(object.find("m1"), nullptr);
        EXPECT_EQ(*object.find("renamed"), JsonValue("again"));

        object.set("m0", true);
        EXPECT_EQ(object.members().back().first, "m0");
        EXPECT_EQ(object.size(), static_cast<std::size_t>(size));

        const JsonObject copy = object;
        EXPECT_EQ(copy, object);
        EXPECT_EQ(*copy.find(last), JsonValue(size - 1));
    }
}
