#include "ui/session/window_end_members.h"

#include "core/file_io.h"
#include "data/deconvolution/end_member_file.h"

#include <filesystem>

std::string windowEndMembersPath(const std::string &programDirectory)
{
    const std::string candidates[] = {
        talveron::joinPath(programDirectory, "../share/talveron/examples/end_members.json"),
#ifdef TALVERON_SOURCE_EXAMPLES_DIR
        talveron::joinPath(TALVERON_SOURCE_EXAMPLES_DIR, "end_members.json"),
#endif
    };
    for (const std::string &path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return std::filesystem::path(path).lexically_normal().string();
    }
    return std::string();
}

std::shared_ptr<const talveron::deconvolution::EndMemberLibrary> windowEndMembers(
    const std::string &programDirectory)
{
    const std::string path = windowEndMembersPath(programDirectory);
    if (path.empty())
        return nullptr;
    talveron::deconvolution::EndMemberReadResult read
        = talveron::deconvolution::readEndMemberLibrary(path);
    if (!read.ok)
        return nullptr;
    return std::make_shared<const talveron::deconvolution::EndMemberLibrary>(
        std::move(read.library));
}
