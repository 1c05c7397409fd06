#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talveron::batch {

// Where the tool's output goes, a piece at a time, so that no more than one sample's lines are
// ever held.
class OutputSink
{
public:
    virtual ~OutputSink() = default;
    // Adds `bytes`; false once the output cannot be written (what follows is then dropped).
    virtual bool write(std::string_view bytes) = 0;
    // Completes the output once everything is written; the error description when it could not be
    // written whole. A sink that is never finished leaves no output where that matters (a file).
    virtual std::optional<std::string> finish() = 0;
};

// The output kept in memory, for tests and benchmarks.
class StringOutputSink : public OutputSink
{
public:
    bool write(std::string_view bytes) override
    {
        text.append(bytes);
        return true;
    }
    std::optional<std::string> finish() override
    {
        finished = true;
        return std::nullopt;
    }

    std::string text;
    bool finished = false;
};

} // namespace talveron::batch
