/*
 * Gathers written bytes and passes them to the stream once at least 64 KiB are waiting; finish()
 * must come last to write the rest.
 */
#include "batch/standard_output_sink.h"

#include <cerrno>
#include <cstring>

namespace talveron::batch {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

} // namespace

bool StandardOutputSink::flushBuffer()
{
    // After a failure the bytes are dropped unwritten, and every later write() returns false.
    if (!m_failed && !m_buffer.empty())
        m_failed = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size();
    m_buffer.clear();
    return !m_failed;
}

bool StandardOutputSink::write(std::string_view bytes)
{
    if (m_failed)
        return false;
    m_buffer.append(bytes);
    return m_buffer.size() < kBlockBytes || flushBuffer();
}

std::optional<std::string> StandardOutputSink::finish()
{
    if (flushBuffer() && std::fflush(m_stream) == 0)
        return std::nullopt;
    m_failed = true;
    return std::string(errno != 0 ? std::strerror(errno) : "write failed");
}

} // namespace talveron::batch
