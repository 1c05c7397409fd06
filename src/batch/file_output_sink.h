#pragma once

#include "batch/output_sink.h"

#include <string>

namespace talveron::batch {

// The output into a file that it replaces only once finished: a run that stops part way leaves
// the old file as it was.
class FileOutputSink : public OutputSink
{
public:
    explicit FileOutputSink(std::string path);

    bool write(std::string_view bytes) override;
    std::optional<std::string> finish() override;

private:
    std::string m_path;
    std::string m_content;
};

} // namespace talveron::batch
