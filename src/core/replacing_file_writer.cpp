#include "core/file_io.h"
#include "core/temporary_file_name.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace talveron {

namespace {

constexpr char kNotRegular[] = "Not a regular file";
constexpr std::size_t kBufferSize = std::size_t { 1 } << 20;
// Names carry the PID and a random part, so a clash means a leftover of an earlier process of
// the same PID; a few tries find a free name.
constexpr int kNameAttempts = 100;

// The file a link names, so that the user's link survives the write.
std::string linkTarget(const std::string &path)
{
    std::error_code ec;
    if (fs::is_symlink(fs::path(path), ec)) {
        const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
        if (!ec)
            return resolved.string();
    }
    return path;
}

// The directory of `path`, absolute without resolving links (a relative path is taken against
// the working directory, as the kernel takes it), and the name in it.
void splitAbsolute(const std::string &path, std::string &directory, std::string &base)
{
    const std::size_t slash = path.rfind('/');
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (slash == 0)
        directory = "/";
    if (!path.empty() && path.front() == '/')
        return;
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    if (ec)
        return; // stays relative; only a later change of directory would tell
    directory = directory.empty() ? cwd : cwd + "/" + directory;
}

bool isWriteProtected(const struct stat &info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

ReplacingFileWriter::ReplacingFileWriter(const std::string &path)
    : m_path(path), m_target(linkTarget(path))
{
    struct stat existing
    {
    };
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(EISDIR);
        return;
    }
    // A FIFO or a device is not replaced by a regular file behind the user's back.
    if (exists && !S_ISREG(existing.st_mode)) {
        m_error = std::string(kNotRegular) + ": '" + path + "'";
        return;
    }
    // Nor is a file the user marked read-only; a read-only file system is named as the cause.
    if (exists && isWriteProtected(existing)) {
        const int error = writeAccessError(m_target);
        fail(error != 0 ? error : EACCES);
        return;
    }
    if (exists)
        m_mode = existing.st_mode & 07777;
    splitAbsolute(m_target, m_directory, m_base);
    m_creator = ::getpid();

    // Writing in place instead would leave a truncated file behind a full disk or a kill.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = m_directory + "/" + TemporaryFileName::fresh(m_base);
        // Registered first, so that no signal comes between the file and its registration.
        m_registration.emplace(temporary);
        // Private until the old file's mode is set; a new file gets the mode the umask gives.
        m_fd = ::open(
            temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_mode ? 0600 : 0666);
        if (m_fd >= 0) {
            m_temporary = std::move(temporary);
            return;
        }
        const int error = errno;
        m_registration.reset();
        if (error != EEXIST) {
            fail(error);
            return;
        }
    }
    fail(EEXIST);
}

ReplacingFileWriter::~ReplacingFileWriter()
{
    discardTemporary();
}

bool ReplacingFileWriter::ok() const
{
    return m_error.empty();
}

const std::string &ReplacingFileWriter::error() const
{
    return m_error;
}

bool ReplacingFileWriter::write(std::string_view bytes)
{
    if (!ok())
        return false;
    if (m_committed) {
        fail(EBADF);
        return false;
    }
    if (m_buffer.size() + bytes.size() <= kBufferSize) {
        m_buffer.append(bytes);
        return true;
    }
    if (!flush())
        return false;
    if (bytes.size() >= kBufferSize)
        return writeThrough(bytes);
    m_buffer.append(bytes);
    return true;
}

std::optional<std::string> ReplacingFileWriter::commit()
{
    if (m_committed)
        fail(EBADF);
    if (!ok())
        return m_error;
    if (!flush())
        return m_error;
    if ((m_mode && ::fchmod(m_fd, *m_mode) != 0) || ::fsync(m_fd) != 0) {
        fail(errno);
        return m_error;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail(errno);
        return m_error;
    }
    m_committed = true;
    m_temporary.clear();
    m_registration.reset();
    removeStaleTemporaries();
    return std::nullopt;
}

bool ReplacingFileWriter::flush()
{
    if (m_buffer.empty())
        return true;
    const bool written = writeThrough(m_buffer);
    m_buffer.clear();
    return written;
}

bool ReplacingFileWriter::writeThrough(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ReplacingFileWriter::fail(int error)
{
    if (ok())
        m_error = describeError(error, m_path);
    discardTemporary();
}

void ReplacingFileWriter::discardTemporary()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Removed before it is forgotten: a signal in between finds nothing left to remove.
    if (!m_temporary.empty() && ::getpid() == m_creator)
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_registration.reset();
    m_buffer.clear();
}

// Temporaries of this target that killed processes left behind. A name counts only when it has
// exactly our form for this target and its process is gone; a running writer's temporary and
// anything else in the directory stay.
void ReplacingFileWriter::removeStaleTemporaries() const
{
    DIR *directory = ::opendir(m_directory.empty() ? "." : m_directory.c_str());
    if (!directory)
        return;
    const int directoryFd = ::dirfd(directory);
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(directory)) {
        const std::optional<pid_t> owner = TemporaryFileName::owner(entry->d_name, m_base);
        // Our own PID: another writer of this process, still running.
        if (!owner || *owner == self || ::kill(*owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info
        {
        };
        if (::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(directoryFd, entry->d_name, 0);
    }
    ::closedir(directory);
}

} // namespace talveron
