#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// The files a run reads (samples, database, repository, settings): its output must never replace
// one of them, however the path names it.
class RunInputs
{
public:
    // `what` names the input in a message ("the samples file"); `path` is as the user gave it.
    void add(const char *what, const std::string &path);

    // Why the output must not go to `target`: "it is the samples file 'self.csv'" when the two
    // are the same file (the same device and inode, through links); absent otherwise.
    std::optional<std::string> refusalFor(const std::string &target) const;

private:
    struct Input
    {
        const char *what;
        std::string path;
    };
    std::vector<Input> m_inputs;
};

} // namespace talveron::batch
