#pragma once

#include "batch/sample.h"
#include "data/result_assembly.h"

#include <map>
#include <string>
#include <vector>

namespace talveron::batch {

// Every row of every sample in long form, as one table: a leading sample column, then the union
// of the columns the samples have (the window's "Copy entire table" of each, in order of first
// appearance), each cell the window's text, empty where a sample has no such column. One header
// line, so that a spreadsheet or a data-frame reader loads the whole file at once.
class AllRowsWriter
{
public:
    // Adds the columns of one sample's table to the union; call for every sample before the
    // first lines().
    void include(const AssembledResults &results);
    std::string header() const;
    std::string lines(const Sample &sample, const AssembledResults &results) const;

private:
    std::vector<std::string> m_headers; // the union, in order of first appearance
    std::map<std::string, std::size_t> m_position; // header -> position in m_headers
};

} // namespace talveron::batch
