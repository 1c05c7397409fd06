#pragma once

#include "batch/sample.h"

#include <string>
#include <vector>

namespace talveron::batch {

// The summary's fields of the separated noble gases, each value with its 1σ: f22, (22Ne/21Ne)c,
// 21Ne_c, 22Ne_c, 20Ne_t, f38, 38Ar_c, 36Ar_c and 3He_c, the amounts' units, the inputs fed
// from them, the refusals and the flags. A sample without raw gas leaves them blank.
namespace raw_gas_summary {

void appendNames(std::vector<std::string> &names);
void appendFields(const Sample &sample, std::vector<std::string> &fields);

} // namespace raw_gas_summary

} // namespace talveron::batch
