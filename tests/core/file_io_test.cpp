#include "core/file_io.h"
#include "support/private_mount.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// A write that cannot complete leaves the previous file exactly as it was: the new text goes to a
// temporary file first, and without one nothing is written at all.
TEST_F(TempDir, FailedWritesNeverTouchThePreviousFile)
{
    struct Row
    {
        const char *name;
        const char *options;
        std::function<void(const std::string &dir)> exhaust;
        std::string content; // what the write tries to put there
        const char *cause;
    };
    const auto fillInodes = [](const std::string &d) {
        for (int i = 0; i < 1000 && std::ofstream(d + "/filler" + std::to_string(i)); ++i) { }
    };
    const auto fillSpace = [](const std::string &d) {
        std::ofstream filler(d + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1000 && filler.write(block.data(), block.size()); ++i) { }
    };
    const std::vector<Row> rows = {
        { "no free inode for a temporary file", "size=1m,nr_inodes=8", fillInodes, "{\"new\": 1}",
            "No space left on device" },
        { "no room for the new text", "size=64k", fillSpace, std::string(200000, ' '),
            "No space left on device" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string mounted = dir + "/" + std::to_string(&row - rows.data());
        fs::create_directory(mounted);
        PrivateMount mount(mounted, row.options);
        SKIP_UNLESS_MOUNTED(mount);
        const std::string path = mounted + "/settings.json";
        ASSERT_FALSE(writeFileReplacing(path, "{\"old\": 1}").has_value());
        row.exhaust(mounted);

        const auto error = writeFileReplacing(path, row.content);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(row.cause), std::string::npos) << *error;
        EXPECT_EQ(readWholeFile(path).content, "{\"old\": 1}");
        for (const auto &entry : fs::directory_iterator(mounted))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << "temporary file left: " << entry.path();
    }
}

TEST_F(TempDir, AReadOnlyFileSystemIsNamedAsTheCause)
{
    PrivateMount mount(dir, "size=64k");
    SKIP_UNLESS_MOUNTED(mount);
    const std::string path = dir + "/settings.json";
    ASSERT_FALSE(writeFileReplacing(path, "old").has_value());
    ASSERT_TRUE(mount.makeReadOnly());

    EXPECT_EQ(writeAccessError(path), EROFS);
    EXPECT_FALSE(isWritable(path));
    const auto error = writeFileReplacing(path, "new");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Read-only file system: '" + path + "'");
    EXPECT_EQ(readWholeFile(path).content, "old");
}

// A write killed between making its temporary file and the rename leaves that file behind; the
// next successful write of the same file clears it, and nothing else.
TEST_F(TempDir, TemporariesOfKilledWritesGoAtTheNextWrite)
{
    const std::string path = dir + "/settings.json";
    const std::vector<std::string> stale = { "settings.json.tmpAb12Cd", "settings.json.tmpXXXXXX" };
    const std::vector<std::string> kept
        = { "profiles.json.tmpAb12Cd", "settings.json.tmp", "settings.json.tmpAb12Cd3", "notes" };
    for (const auto &name : stale)
        std::ofstream(dir + "/" + name) << "{\"half";
    for (const auto &name : kept)
        std::ofstream(dir + "/" + name) << "keep";

    ASSERT_FALSE(writeFileReplacing(path, "{}").has_value());
    for (const auto &name : stale)
        EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    for (const auto &name : kept)
        EXPECT_EQ(readWholeFile(dir + "/" + name).content, "keep") << name;
    EXPECT_EQ(readWholeFile(path).content, "{}");
}

TEST_F(TempDir, OnlyRegularFilesAreReadOrReplaced)
{
    const std::string fifo = dir + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = dir + "/zero.json";
    fs::create_symlink("/dev/zero", device);
    for (const std::string &path : { fifo, device }) {
        SCOPED_TRACE(path);
        const FileReadResult read = readWholeFile(path);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, "Not a regular file: '" + path + "'");
        const FileBytesResult bytes = readFileBytes(path);
        EXPECT_FALSE(bytes.ok);
        EXPECT_EQ(bytes.error, read.error);
        EXPECT_EQ(writeFileReplacing(path, "{}"), "Not a regular file: '" + path + "'");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));

    const std::string real = dir + "/real.json";
    std::ofstream(real) << "{}";
    fs::create_symlink(real, dir + "/link.json");
    EXPECT_TRUE(readWholeFile(dir + "/link.json").ok) << "a link to a regular file is read";
}

// Both reads give the file's bytes exactly, whatever the size: empty, small, past the first
// block and past a large page (where the block is backed differently).
TEST_F(TempDir, ReadsGiveTheWholeFileAtEverySize)
{
    for (const std::size_t size : { std::size_t { 0 }, std::size_t { 5 }, std::size_t { 65536 },
             std::size_t { 65537 }, std::size_t { 3 } << 20 }) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>('a' + (i * 7919) % 26);
        const std::string path = dir + "/data.json";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        const FileReadResult read = readWholeFile(path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.content, content);
        FileBytesResult bytes = readFileBytes(path);
        ASSERT_TRUE(bytes.ok) << bytes.error;
        EXPECT_EQ(bytes.bytes.view(), content);
        FileBytes moved = std::move(bytes.bytes);
        EXPECT_EQ(moved.view(), content);
        EXPECT_TRUE(bytes.bytes.view().empty());
    }
}
