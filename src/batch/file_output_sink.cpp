#include "batch/file_output_sink.h"

#include "core/file_io.h"

namespace talveron::batch {

FileOutputSink::FileOutputSink(std::string path) : m_path(std::move(path)) { }

bool FileOutputSink::write(std::string_view bytes)
{
    m_content.append(bytes);
    return true;
}

std::optional<std::string> FileOutputSink::finish()
{
    return writeFileReplacing(m_path, m_content);
}

} // namespace talveron::batch
