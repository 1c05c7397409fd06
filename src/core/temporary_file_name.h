#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace talveron {

// Names of the temporary files that replace a file: ".{name}.{pid}.{random}.tmp" beside it.
// Only a name of exactly this form, for exactly that file, counts as one of ours; its PID says
// which process made it, so that no one removes a temporary another running process still
// writes, nor any file of the user's that merely looks similar.
class TemporaryFileName
{
public:
    static constexpr std::size_t kRandomLength = 8;

    // A fresh name for a temporary of the file named `base`, made by this process.
    static std::string fresh(const std::string &base);
    // The process that made `name` as a temporary of the file named `base`; absent when `name`
    // is no such temporary.
    static std::optional<pid_t> owner(const std::string &name, const std::string &base);
};

} // namespace talveron
