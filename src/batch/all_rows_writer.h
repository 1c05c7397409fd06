#pragma once

#include "batch/sample.h"
#include "data/result_assembly.h"

#include <string>
#include <vector>

namespace talveron::batch {

// Every row of every sample in long form: a leading sample column, then the columns and cell
// texts of the window's "Copy entire table", in the database's row order. A header line precedes
// the first sample and every sample whose columns differ from the one before (another quantity,
// units or isotope set).
class AllRowsWriter
{
public:
    std::string lines(const Sample &sample, const AssembledResults &results);

private:
    std::vector<std::string> m_headers; // of the last header line written
};

} // namespace talveron::batch
