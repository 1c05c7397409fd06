#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/calculation/measurement_slots.h"
#include "data/deconvolution/end_member_library.h"
#include "data/deconvolution/raw_gas.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// The measured noble gases a settings record holds (keys::kRawGas...); values that are not
// numbers are not given.
deconvolution::RawGasInputs rawGasFromSettings(const Settings &settings);

// What a separation gave the other inputs.
struct RawGasFeed
{
    deconvolution::RawGasSeparation separation;
    // The inputs that took a separated value, in the order they are fed.
    std::vector<Slot> fed;
    // The empirical relations' x = (22Ne/21Ne)c took the separated ratio; named after
    // the inputs above.
    bool shieldingRatio = false;
};

// Separates the inputs' raw gas with `library` and fills what the inputs leave unset, as the
// batch tool does a line's blanks: the measured (or second) 22Ne/21Ne or 21Ne/22Ne ratio, the
// concentration of a 3He, 21Ne or 38Ar exposure age, and the concordance's concentrations while
// two or more are had; each with its σ unless one is given. A value that is set stays (the
// measured one unless rawGasFeedsMeasured asks for the separated ratio instead). Absent
// without raw gas; a separation with a problem feeds nothing.
// Without `exposureAges` (a radionuclide database) no concentration is fed. With `relations` (a
// relation set is had) the relations' x and its σ take the separated (22Ne/21Ne)c unless x is
// given.
std::optional<RawGasFeed> feedRawGas(SampleInputs &inputs,
    const deconvolution::EndMemberLibrary &library, bool exposureAges, bool relations = false);
// The same for the window's inputs, whose database type says whether ages are had and whose
// relation-set path whether the relations are.
std::optional<RawGasFeed> feedRawGas(
    CalculationInputs &inputs, const deconvolution::EndMemberLibrary &library);

// The units of the raw-gas amounts: the concordance's (ccSTP/g unless chosen).
std::string rawGasUnits(const SampleInputs &inputs);

} // namespace talveron
