#pragma once

#include "data/relations/relation_set.h"

#include <memory>
#include <string>

namespace talveron::python {

// A relation-set file, read once: talveron.Relations.
struct RelationsHandle
{
    std::string path; // absolute
    std::shared_ptr<const relations::RelationSet> set;
};

} // namespace talveron::python
