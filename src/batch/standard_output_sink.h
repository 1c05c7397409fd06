#pragma once

#include "batch/output_sink.h"

#include <cstdio>
#include <string>

namespace talveron::batch {

// The output on a stream such as standard output, in large blocks.
class StandardOutputSink : public OutputSink
{
public:
    explicit StandardOutputSink(std::FILE *stream = stdout) : m_stream(stream) { }

    bool write(std::string_view bytes) override;
    std::optional<std::string> finish() override;

private:
    bool flushBuffer();

    std::FILE *m_stream;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace talveron::batch
