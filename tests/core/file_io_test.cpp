#include "core/file_io.h"
#include "support/private_mount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

// The process id of a child that has already ended: a PID no running process has.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::vector<std::string> namesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write killed between making its temporary file and the rename leaves that file behind; the
// next successful write of the same file removes it once its process is gone, and nothing else:
// not a running writer's temporary, not a user's file of a similar name.
TEST_F(TempDir, OnlyTemporariesOfEndedWritersGoAtTheNextWrite)
{
    const std::string path = dir + "/out.csv";
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> stale = { ".out.csv." + ended + ".Ab12Cd34.tmp" };
    const std::vector<std::string> kept = {
        "out.csv.tmp_v1bak",
        "out.csv.tmpABCDEF", // the form older versions used, now possibly the user's
        ".out.csv." + running + ".Ab12Cd34.tmp",
        ".profiles.json." + ended + ".Ab12Cd34.tmp",
        ".out.csv." + ended + ".Ab12Cd3.tmp",
        ".out.csv." + ended + ".Ab12Cd345.tmp",
        ".out.csv." + ended + ".Ab-2Cd34.tmp",
        ".out.csv.0" + ended + ".Ab12Cd34.tmp",
        ".out.csv." + ended + ".Ab12Cd34.tmp.bak",
        "out.csv." + ended + ".Ab12Cd34.tmp",
        ".out." + ended + ".Ab12Cd34.tmp",
        "notes",
    };
    for (const auto &name : stale)
        std::ofstream(dir + "/" + name) << "half";
    for (const auto &name : kept)
        std::ofstream(dir + "/" + name) << "keep";
    // Only regular files are removed, never what a link names.
    const std::string linked = ".out.csv." + ended + ".Zz12Cd34.tmp";
    fs::create_symlink("notes", dir + "/" + linked);

    ASSERT_FALSE(writeFileReplacing(path, "new").has_value());
    for (const auto &name : stale)
        EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    for (const auto &name : kept)
        EXPECT_EQ(readWholeFile(dir + "/" + name).content, "keep") << name;
    EXPECT_TRUE(fs::is_symlink(dir + "/" + linked));
    EXPECT_EQ(readWholeFile(path).content, "new");
}

// Writers of one target at once, in threads of one process or in processes: every write
// succeeds, and what is left is one complete content, with no temporary behind.
TEST_F(TempDir, ConcurrentWritersOfOneFileAllSucceed)
{
    constexpr int kWrites = 50;
    const std::string path = dir + "/out.csv";
    const std::vector<std::string> contents
        = { std::string(100000, 'a') + "\n", std::string(150000, 'b') + "\n" };
    const auto writeMany = [&path](const std::string &content) {
        int failures = 0;
        for (int i = 0; i < kWrites; ++i)
            if (const auto error = writeFileReplacing(path, content)) {
                ++failures;
                ADD_FAILURE() << *error;
            }
        return failures;
    };
    for (const bool processes : { false, true }) {
        SCOPED_TRACE(processes ? "processes" : "threads");
        fs::remove(path);
        if (processes) {
            std::vector<pid_t> children;
            for (const std::string &content : contents) {
                const pid_t child = ::fork();
                if (child == 0)
                    ::_exit(writeMany(content));
                children.push_back(child);
            }
            for (const pid_t child : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes";
            }
        } else {
            std::vector<std::thread> threads;
            for (const std::string &content : contents)
                threads.emplace_back([&writeMany, &content] { EXPECT_EQ(writeMany(content), 0); });
            for (std::thread &thread : threads)
                thread.join();
        }
        const std::string left = readWholeFile(path).content;
        EXPECT_TRUE(left == contents[0] || left == contents[1]) << left.size() << " bytes";
        EXPECT_EQ(namesIn(dir), std::vector<std::string> { "out.csv" });
    }
}

// The streaming writer gives the file exactly the bytes written, in order, however they were cut
// up around its buffer.
TEST_F(TempDir, StreamedPiecesMakeTheWholeFile)
{
    struct Row
    {
        const char *name;
        std::vector<std::size_t> pieces; // sizes, each piece of its own letter
    };
    const std::vector<Row> rows = {
        { "nothing", {} },
        { "many small pieces", std::vector<std::size_t>(30000, 97) },
        { "one piece beyond the buffer", { (std::size_t { 5 } << 20) + 3 } },
        { "small around large", { 10, (std::size_t { 1 } << 20) - 5, 7, 3 << 20, 1 } },
    };
    const std::string path = dir + "/out.csv";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string expected;
        ReplacingFileWriter writer(path);
        for (std::size_t i = 0; i < row.pieces.size(); ++i) {
            const std::string piece(row.pieces[i], static_cast<char>('a' + i % 26));
            EXPECT_TRUE(writer.write(piece));
            expected += piece;
        }
        EXPECT_TRUE(writer.ok());
        EXPECT_EQ(writer.commit(), std::nullopt);
        EXPECT_EQ(readWholeFile(path).content, expected);
        EXPECT_EQ(namesIn(dir), std::vector<std::string> { "out.csv" });
    }
}

// Until commit() the old file stays as it was; a writer given up, or ended with its process by
// an interrupt or a termination, takes its temporary with it.
TEST_F(TempDir, AnUncommittedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string path = dir + "/out.csv";
    ASSERT_FALSE(writeFileReplacing(path, "old").has_value());
    {
        ReplacingFileWriter writer(path);
        ASSERT_TRUE(writer.write(std::string(3 << 20, 'x')));
        EXPECT_EQ(namesIn(dir).size(), 2u) << "the temporary exists while writing";
        EXPECT_EQ(readWholeFile(path).content, "old");
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string> { "out.csv" });

    for (const int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(strsignal(signalNumber));
        const pid_t child = ::fork();
        if (child == 0) {
            ReplacingFileWriter writer(path);
            writer.write(std::string(3 << 20, 'x'));
            ::raise(signalNumber);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << "the process ends by the signal as before";
        EXPECT_EQ(namesIn(dir), std::vector<std::string> { "out.csv" });
        EXPECT_EQ(readWholeFile(path).content, "old");
    }
}

// A file nobody may write is the user's protection: it is refused and kept, whoever runs the
// program. One that someone may write is replaced as before.
TEST_F(TempDir, AFileMarkedReadOnlyIsRefusedAndKept)
{
    struct Row
    {
        const char *name;
        mode_t mode;
        bool throughLink;
        bool replaced;
    };
    const std::vector<Row> rows = {
        { "read-only for all", 0444, false, false },
        { "read-only for the owner alone, through a link", 0400, true, false },
        { "writable by the group only", 0464, false, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string real = dir + "/results.csv";
        const std::string link = dir + "/link.csv";
        fs::remove(real);
        fs::remove(link);
        std::ofstream(real) << "old";
        ASSERT_EQ(::chmod(real.c_str(), row.mode), 0);
        if (row.throughLink)
            fs::create_symlink(real, link);
        const std::string path = row.throughLink ? link : real;

        ReplacingFileWriter writer(path);
        EXPECT_EQ(writer.ok(), row.replaced);
        writer.write("new");
        const std::optional<std::string> error = writer.commit();
        if (row.replaced) {
            EXPECT_EQ(error, std::nullopt);
        } else {
            EXPECT_EQ(error, "Permission denied: '" + path + "'");
            EXPECT_EQ(writer.error(), *error);
        }
        EXPECT_EQ(readWholeFile(real).content, row.replaced ? "new" : "old");
        struct stat info
        {
        };
        ::stat(real.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, row.mode);
    }
}

TEST_F(TempDir, SameFileFollowsLinksAndSpellings)
{
    const std::string file = dir + "/profiles.json";
    const std::string twin = dir + "/copy.json";
    std::ofstream(file) << "{}";
    std::ofstream(twin) << "{}";
    fs::create_symlink(file, dir + "/link.csv");
    fs::create_hard_link(file, dir + "/hard.csv");
    struct Row
    {
        const char *name;
        std::string other;
        bool same;
    };
    const std::vector<Row> rows = {
        { "itself", file, true },
        { "another spelling", dir + "/./sub/../profiles.json", true },
        { "a symbolic link", dir + "/link.csv", true },
        { "a hard link", dir + "/hard.csv", true },
        { "a copy", twin, false },
        { "a missing file", dir + "/missing.json", false },
    };
    fs::create_directory(dir + "/sub");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sameFile(file, row.other), row.same);
        EXPECT_EQ(sameFile(row.other, file), row.same);
    }
    EXPECT_FALSE(sameFile(dir + "/missing.json", dir + "/missing.json"));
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
// block, past a large page (where the block is backed differently) and large enough to be read
// in pieces beside each other (of uneven length; bytes without a period, so that a piece put
// in the wrong place shows).
TEST_F(TempDir, ReadsGiveTheWholeFileAtEverySize)
{
    std::mt19937 random(7919);
    for (const std::size_t size : { std::size_t { 0 }, std::size_t { 5 }, std::size_t { 65536 },
             std::size_t { 65537 }, std::size_t { 3 } << 20, (std::size_t { 17 } << 20) + 12347 }) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>('a' + random() % 26);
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
