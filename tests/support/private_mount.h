#pragma once

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>

// A small tmpfs mounted over a test's directory, in a mount namespace of the test process alone,
// so that tests can meet a full, an inode-less or a read-only file system. Mounting needs the
// right to do so (root, as in the CI container); without it the tests that need it skip.
class PrivateMount
{
public:
    // `options` as for mount(8): "size=64k", "nr_inodes=8", ...
    PrivateMount(const std::string &directory, const std::string &options) : m_directory(directory)
    {
        static const std::string isolation = isolate();
        if (!isolation.empty()) {
            m_error = isolation;
            return;
        }
        if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
            m_error = std::string("mount: ") + std::strerror(errno);
    }
    ~PrivateMount()
    {
        if (m_error.empty())
            ::umount2(m_directory.c_str(), MNT_DETACH);
    }
    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;

    // Empty when mounted; otherwise why not (the reason to skip).
    const std::string &error() const { return m_error; }

    bool makeReadOnly()
    {
        return ::mount("tmpfs", m_directory.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    static std::string isolate()
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private mounts: ") + std::strerror(errno);
        return std::string();
    }

    std::string m_directory;
    std::string m_error;
};

// Skips the current test when the mount could not be made.
#define SKIP_UNLESS_MOUNTED(mount)                                                                 \
    if (!(mount).error().empty())                                                                  \
    GTEST_SKIP() << "needs a private mount: " << (mount).error()
