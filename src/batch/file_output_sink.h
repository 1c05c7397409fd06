#pragma once

#include "batch/output_sink.h"
#include "core/file_io.h"

#include <string>

namespace talveron::batch {

// The output into a temporary file beside `path` that grows as lines come and replaces the file
// only once finished: a run that stops part way leaves the old file as it was.
class FileOutputSink : public OutputSink
{
public:
    explicit FileOutputSink(const std::string &path) : m_writer(path) { }

    // Whether the temporary file could be made; error() says why not.
    bool ready() const { return m_writer.ok(); }
    const std::string &error() const { return m_writer.error(); }

    bool write(std::string_view bytes) override { return m_writer.write(bytes); }
    std::optional<std::string> finish() override { return m_writer.commit(); }

private:
    ReplacingFileWriter m_writer;
};

} // namespace talveron::batch
