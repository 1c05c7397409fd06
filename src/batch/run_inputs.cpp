#include "batch/run_inputs.h"

#include "core/file_io.h"

namespace talveron::batch {

void RunInputs::add(const char *what, const std::string &path)
{
    if (!path.empty())
        m_inputs.push_back(Input { what, path });
}

std::optional<std::string> RunInputs::refusalFor(const std::string &target) const
{
    for (const Input &input : m_inputs)
        if (sameFile(target, input.path))
            return "it is " + std::string(input.what) + " '" + input.path + "'";
    return std::nullopt;
}

} // namespace talveron::batch
