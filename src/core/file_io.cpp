#include "core/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace talveron {

namespace {

std::string errnoText(int error, const std::string &path)
{
    return std::string(std::strerror(error)) + ": '" + path + "'";
}

// access() says yes to a privileged user whatever the mode bits say; a file marked read-only
// (no such bit at all) is treated as protected all the same.
bool hasAccess(const std::string &path, int mode, mode_t anyBits)
{
    if (::access(path.c_str(), mode) != 0)
        return false;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return (info.st_mode & anyBits) != 0;
}

bool writeAll(int fd, const std::string &content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool pathExists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

bool isReadable(const std::string &path)
{
    return hasAccess(path, R_OK, S_IRUSR | S_IRGRP | S_IROTH);
}

bool isWritable(const std::string &path)
{
    return hasAccess(path, W_OK, S_IWUSR | S_IWGRP | S_IWOTH);
}

FileReadResult readWholeFile(const std::string &path)
{
    FileReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errnoText(errno, path);
        return result;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.error = errnoText(EISDIR, path);
        return result;
    }
    if (info.st_size > 0)
        result.content.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = errnoText(errno, path);
            ::close(fd);
            result.content.clear();
            return result;
        }
        if (n == 0)
            break;
        result.content.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.ok = true;
    return result;
}

std::optional<std::string> writeFileReplacing(const std::string &path, const std::string &content)
{
    // Write through a link to the file it names, so the user's link survives.
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(fs::path(path), ec)) {
        const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
        if (!ec)
            target = resolved.string();
    }
    if (fs::is_directory(fs::path(target), ec))
        return errnoText(EISDIR, path);

    struct stat existing
    {
    };
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    const mode_t mode = exists ? (existing.st_mode & 07777) : defaultFileMode();

    std::string tempName = target + ".tmpXXXXXX";
    std::vector<char> name(tempName.begin(), tempName.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        // The directory takes no new file: the target itself may still be writable in place.
        const int direct = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (direct < 0)
            return errnoText(errno, path);
        const bool ok = writeAll(direct, content);
        const int error = errno;
        ::close(direct);
        if (!ok)
            return errnoText(error, path);
        return std::nullopt;
    }
    tempName.assign(name.data());
    const bool written = writeAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tempName.c_str());
        return errnoText(writeError, path);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return errnoText(error, path);
    }
    return std::nullopt;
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
