#pragma once

#include <string>

namespace talveron {

// Keeps the path of a temporary file this process is writing where a handler of SIGINT and
// SIGTERM finds it: a process interrupted or terminated mid-write removes the file before it
// ends, then ends by the signal as it would have without the handler. The handler is installed
// with the first registration, and only for a signal the program has not handled itself.
//
// Registration takes no lock and the handler touches nothing but fixed slots, so both are safe
// from any thread. A path too long for a slot, or one registered while every slot is taken, is
// simply not removed by a signal; the next write of the same file removes it once this process
// is gone.
class TemporaryFileRegistry
{
public:
    // Registers `absolutePath` until this object goes.
    explicit TemporaryFileRegistry(const std::string &absolutePath);
    ~TemporaryFileRegistry();
    TemporaryFileRegistry(const TemporaryFileRegistry &) = delete;
    TemporaryFileRegistry &operator=(const TemporaryFileRegistry &) = delete;

private:
    int m_slot;
};

} // namespace talveron
