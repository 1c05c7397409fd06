#pragma once

#include "data/deconvolution/end_member_library.h"

#include <memory>
#include <string>

// The end-member library the window separates measured noble gases with: the shipped
// end_members.json beside an installed program (<prefix>/share/talveron/examples), else the source
// tree's examples. Null when none can be read; the reason is printed only when a file was found
// and refused.
std::shared_ptr<const talveron::deconvolution::EndMemberLibrary> windowEndMembers(
    const std::string &programDirectory);
// The file that windowEndMembers reads; empty when there is none.
std::string windowEndMembersPath(const std::string &programDirectory);
