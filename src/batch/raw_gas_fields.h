#pragma once

#include "batch/sample.h"
#include "data/deconvolution/end_member_library.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// The samples file's columns of measured noble gases before separation (amounts in the line's
// conc_units, ratios as atom ratios, the end-members by id), and how a line's separated values
// fill the inputs it leaves blank.
namespace raw_gas_fields {

// The column names, lower case, in the order --help lists them.
const std::vector<std::string> &columnNames();
bool isColumn(const std::string &lowerName);

// Reads the field of column `lowerName` into `inputs`; the message that rejects it. A blank
// field gives nothing.
std::optional<std::string> read(
    const std::string &lowerName, const std::string &text, deconvolution::RawGasInputs &inputs);

// Why a line's raw gas cannot be taken, and the column to point at.
struct Rejection
{
    std::string column;
    std::string message;
};

// Separates the line's raw gas with `library` and feeds what the line leaves blank: the
// measured value and the second value when their quantity is 22Ne/21Ne or
// 21Ne/22Ne, the exposure age's concentration of 3He, 21Ne or 38Ar, and the concordance's
// concentrations while at least two of them are had. A fed value brings its σ unless the line
// gives one. `exposureAges` false (a radionuclide database) feeds no concentration; with
// `relations` (a relation set) a blank shielding_ratio takes the separated (22Ne/21Ne)c.
// The raw gas is the line's (`sample.inputs.rawGas`); a blank value is one the line did not give.
std::optional<Rejection> separateAndFeed(Sample &sample,
    const deconvolution::EndMemberLibrary &library, bool exposureAges, bool relations);

} // namespace raw_gas_fields

} // namespace talveron::batch
