#include "core/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace talveron {

namespace {

constexpr char kNotRegular[] = "Not a regular file";

// access() says yes to a privileged user whatever the mode bits say; a file marked read-only
// (no such bit at all) is treated as protected all the same. Gives the errno of the refusal.
int accessError(const std::string &path, int mode, mode_t anyBits)
{
    if (::access(path.c_str(), mode) != 0)
        return errno;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    return (info.st_mode & anyBits) != 0 ? 0 : EACCES;
}

} // namespace

bool pathExists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

bool isReadable(const std::string &path)
{
    return accessError(path, R_OK, S_IRUSR | S_IRGRP | S_IROTH) == 0;
}

bool isWritable(const std::string &path)
{
    return writeAccessError(path) == 0;
}

int writeAccessError(const std::string &path)
{
    return accessError(path, W_OK, S_IWUSR | S_IWGRP | S_IWOTH);
}

std::string describeError(int error, const std::string &path)
{
    return std::string(std::strerror(error)) + ": '" + path + "'";
}

namespace {

// Opens `path` for reading when it is a regular file (or a link to one); -1 with `error` set
// otherwise. `size` is the size the file has now.
int openRegularFile(const std::string &path, std::size_t &size, std::string &error)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the type can be tested.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = describeError(errno, path);
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int fstatError = errno;
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            error = describeError(EISDIR, path);
        else if (info.st_mode == 0)
            error = describeError(fstatError, path);
        else
            error = std::string(kNotRegular) + ": '" + path + "'";
        return -1;
    }
    size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return fd;
}

// A large file is read by several threads at once, each into its own part of the buffer: the
// copy and the first touch of the memory, most of such a read, then go beside each other.
constexpr std::size_t kReadInPiecesFrom = std::size_t { 16 } << 20;

// How many of the first `size` bytes of `fd` were read into `into`, all or none: a file that
// shrank meanwhile, or a failed read, leaves the plain read to find out from the start.
std::size_t readInPieces(int fd, std::size_t size, char *into)
{
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const std::size_t piece = (size + threads - 1) / threads;
    std::atomic<bool> complete { true };
    const auto readPiece = [&](std::size_t begin) {
        const std::size_t end = std::min(size, begin + piece);
        while (begin < end) {
            const ssize_t n = ::pread(fd, into + begin, end - begin, static_cast<off_t>(begin));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                complete.store(false);
                return;
            }
            begin += static_cast<std::size_t>(n);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) {
        try {
            workers.emplace_back(readPiece, piece * i);
        } catch (const std::system_error &) {
            readPiece(piece * i); // no thread to be had: read here
        }
    }
    readPiece(0);
    for (std::thread &worker : workers)
        worker.join();
    return complete.load() ? size : 0;
}

// Reads `fd` to its end into `buffer` (a string or FileBytes), straight into its memory: sized
// from the file, grown when the file grows meanwhile. Gives the errno of a failed read, or 0.
template <typename Buffer> int readToEnd(int fd, std::size_t expected, Buffer &buffer)
{
    // One byte more than expected, so the end is seen without growing.
    std::size_t length = 0;
    std::size_t room
        = expected + 1 > std::size_t { 1 } << 16 ? expected + 1 : std::size_t { 1 } << 16;
    buffer.resize(0);
    buffer.reserve(room);
    if (expected >= kReadInPiecesFrom) {
        buffer.resize(room);
        length = readInPieces(fd, expected, buffer.data());
        if (::lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0)
            length = 0;
    }
    for (;;) {
        if (length == room) {
            room *= 2;
            buffer.reserve(room);
        }
        buffer.resize(room);
        const ssize_t n = ::read(fd, buffer.data() + length, room - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            buffer.resize(0);
            return error;
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    buffer.resize(length);
    return 0;
}

template <typename Result, typename Buffer>
Result readFile(const std::string &path, Buffer Result::*buffer)
{
    Result result;
    std::size_t size = 0;
    const int fd = openRegularFile(path, size, result.error);
    if (fd < 0)
        return result;
    const int error = readToEnd(fd, size, result.*buffer);
    ::close(fd);
    if (error != 0) {
        result.error = describeError(error, path);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

FileReadResult readWholeFile(const std::string &path)
{
    return readFile(path, &FileReadResult::content);
}

FileBytesResult readFileBytes(const std::string &path)
{
    return readFile(path, &FileBytesResult::bytes);
}

std::optional<std::string> writeFileReplacing(const std::string &path, const std::string &content)
{
    ReplacingFileWriter writer(path);
    writer.write(content);
    return writer.commit();
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modifiedSeconds == other.modifiedSeconds
        && modifiedNanoseconds == other.modifiedNanoseconds
        && changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

std::optional<FileStamp> FileStamp::of(const std::string &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    stamp.changedSeconds = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

std::string normalisePath(const std::string &path)
{
    if (path.empty())
        return ".";
    const bool absolute = path.front() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += parts[i];
    }
    return out.empty() ? "." : out;
}

std::string absolutePath(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return normalisePath(path);
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    return normalisePath(cwd + "/" + path);
}

std::string joinPath(const std::string &base, const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return normalisePath(path);
    return normalisePath(base + "/" + path);
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    std::string head = path.substr(0, slash + 1);
    // Strip the trailing separators unless the head is nothing but separators (the root).
    if (head.find_first_not_of('/') != std::string::npos)
        while (!head.empty() && head.back() == '/')
            head.pop_back();
    return head;
}

} // namespace talveron
