#include "core/file_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace talveron;
namespace fs = std::filesystem;

TEST(Paths, NormaliseJoinAndSplitLexically)
{
    struct Row
    {
        const char *input;
        const char *normalised;
    };
    const Row rows[] = {
        { "", "." },
        { "a//b/./c/", "a/b/c" },
        { "a/../../b", "../b" },
        { "/../x", "/x" },
        { "/a/b/../c", "/a/c" },
        { "./", "." },
        { "//", "/" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(normalisePath(row.input), row.normalised);
    }
    EXPECT_EQ(joinPath("/opt/app", "db/noblegases.json"), "/opt/app/db/noblegases.json");
    EXPECT_EQ(joinPath("/opt/app", "/data/x.json"), "/data/x.json");
    EXPECT_EQ(joinPath("/opt/app", ""), "/opt/app");
    EXPECT_EQ(directoryOf("/a/b/c.json"), "/a/b");
    EXPECT_EQ(directoryOf("c.json"), "");
    EXPECT_EQ(directoryOf("/c.json"), "/");
}

class TempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/talveron_io_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(TempDir, ReplacingAFileKeepsItsPermissionsAndLeavesNoTemporaryBehind)
{
    const std::string path = dir + "/settings.json";
    ASSERT_FALSE(writeFileReplacing(path, "old").has_value());
    ::chmod(path.c_str(), 0640);
    ASSERT_FALSE(writeFileReplacing(path, "new").has_value());

    const FileReadResult read = readWholeFile(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.content, "new");
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(TempDir, ReadOnlyFilesCountAsNotWritableAndDirectoriesAreNoFiles)
{
    const std::string path = dir + "/ro.json";
    std::ofstream(path) << "{}";
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(isWritable(path));
    EXPECT_TRUE(isReadable(path));

    EXPECT_TRUE(pathExists(dir));
    const FileReadResult read = readWholeFile(dir);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("Is a directory"), std::string::npos) << read.error;
    EXPECT_TRUE(writeFileReplacing(dir, "x").has_value());
    EXPECT_TRUE(writeFileReplacing(dir + "/missing/x.json", "x").has_value());
}

TEST_F(TempDir, WritingThroughALinkKeepsTheLink)
{
    const std::string real = dir + "/real.json";
    const std::string link = dir + "/link.json";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    ASSERT_FALSE(writeFileReplacing(link, "new").has_value());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWholeFile(real).content, "new");
}
