#pragma once

#include "data/deconvolution/end_member_library.h"

#include <memory>
#include <string>

namespace talveron::batch {

// The end-member library a run separates raw gas with: the one asked for, else the shipped one.
struct RunEndMembers
{
    std::string path; // as read (absolute)
    std::shared_ptr<const deconvolution::EndMemberLibrary> library; // null when none was read
    std::string error; // why not, as one line
};

// The shipped library: beside an installed program (<prefix>/share/talveron/examples), else the
// source tree's examples; empty when neither holds one.
std::string shippedEndMemberPath(const std::string &programDirectory);

// Reads `asked` (a path from the working directory) or, when it is empty, the shipped library.
// A shipped library that cannot be read only matters to a samples file with raw-gas columns, so
// nothing is printed here; the caller says why when it needs the library.
RunEndMembers loadRunEndMembers(const std::string &asked, const std::string &programDirectory);

} // namespace talveron::batch
