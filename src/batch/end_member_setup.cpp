#include "batch/end_member_setup.h"

#include "core/file_io.h"
#include "data/deconvolution/end_member_file.h"

#include <filesystem>

namespace talveron::batch {

namespace {

constexpr const char *kLibraryName = "end_members.json";

bool isFile(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string shippedEndMemberPath(const std::string &programDirectory)
{
    const std::string candidates[] = {
        joinPath(programDirectory, std::string("../share/talveron/examples/") + kLibraryName),
#ifdef TALVERON_SOURCE_EXAMPLES_DIR
        joinPath(TALVERON_SOURCE_EXAMPLES_DIR, kLibraryName),
#endif
    };
    for (const std::string &candidate : candidates)
        if (isFile(candidate))
            return std::filesystem::path(candidate).lexically_normal().string();
    return std::string();
}

RunEndMembers loadRunEndMembers(const std::string &asked, const std::string &programDirectory)
{
    RunEndMembers run;
    run.path = asked.empty() ? shippedEndMemberPath(programDirectory) : absolutePath(asked);
    if (run.path.empty()) {
        run.error = "the shipped end-member library is not installed";
        return run;
    }
    std::string line;
    deconvolution::EndMemberReadResult read = deconvolution::readEndMemberLibrary(
        run.path, [&line](const std::string &text) { line = text; });
    if (!read.ok) {
        run.error = line.empty() ? read.error : line;
        return run;
    }
    run.library = std::make_shared<const deconvolution::EndMemberLibrary>(std::move(read.library));
    return run;
}

} // namespace talveron::batch
