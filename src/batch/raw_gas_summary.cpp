#include "batch/raw_gas_summary.h"

#include "core/number_format.h"
#include "data/calculation/raw_gas_feed.h"
#include "data/exposure/exposure_inputs.h"
#include "data/exposure/rounded_together.h"

#include <cmath>
#include <optional>

namespace talveron::batch::raw_gas_summary {

namespace {

using deconvolution::Uncertain;

// The quantities in their order; `amount` ones are in the sample's concentration units.
struct Quantity
{
    const char *name;
    bool amount;
};
constexpr Quantity kQuantities[] = {
    { "f22", false },
    { "ne22_21_c", false },
    { "ne21_c", true },
    { "ne22_c", true },
    { "ne20_t", true },
    { "f38", false },
    { "ar38_c", true },
    { "ar36_c", true },
    { "he3_c", true },
};
constexpr std::size_t kQuantityCount = sizeof(kQuantities) / sizeof(kQuantities[0]);

void appendValue(
    const std::optional<Uncertain> &value, bool amount, std::vector<std::string> &fields)
{
    if (!value || !std::isfinite(value->value)) {
        fields.insert(fields.end(), 2, std::string());
        return;
    }
    if (amount) {
        // Amounts such as 3.2e-8 ccSTP/g: significant digits, not a fixed decimal place.
        fields.push_back(NumberFormat::general(5).text(value->value));
        fields.push_back(
            value->sigma > 0.0 ? NumberFormat::general(2).text(value->sigma) : std::string());
        return;
    }
    // Ratios and shares rounded together with their σ, as a paper gives them.
    const RoundedTogether texts = roundTogether(value->value, value->sigma);
    fields.push_back(texts.value);
    fields.push_back(texts.sigma);
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

void appendNames(std::vector<std::string> &names)
{
    for (const Quantity &quantity : kQuantities) {
        names.emplace_back(quantity.name);
        names.push_back(std::string(quantity.name) + "_sigma");
    }
    names.insert(
        names.end(), { "gas_units", "separation_fed", "separation_refusal", "separation_flags" });
}

void appendFields(const Sample &sample, std::vector<std::string> &fields)
{
    if (!sample.rawGas) {
        fields.insert(fields.end(), 2 * kQuantityCount + 4, std::string());
        return;
    }
    const deconvolution::RawGasSeparation &separation = sample.rawGas->separation;
    const auto neon = [&](const deconvolution::NeonQuantity &quantity) {
        return separation.neon && separation.neon->ok ? std::optional<Uncertain>(quantity.result)
                                                      : std::nullopt;
    };
    const auto argon = [&](const deconvolution::ArgonQuantity &quantity) {
        return separation.argon && separation.argon->ok ? std::optional<Uncertain>(quantity.result)
                                                        : std::nullopt;
    };
    const deconvolution::NeonDeconvolution noNeon;
    const deconvolution::ArgonDeconvolution noArgon;
    const deconvolution::NeonDeconvolution &ne = separation.neon ? *separation.neon : noNeon;
    const deconvolution::ArgonDeconvolution &ar = separation.argon ? *separation.argon : noArgon;
    const std::optional<Uncertain> values[kQuantityCount]
        = { neon(ne.f22), neon(ne.ne22_21c), neon(ne.ne21c), neon(ne.ne22c), neon(ne.ne20t),
              argon(ar.f38), argon(ar.ar38c), argon(ar.ar36c), separation.he3c() };
    for (std::size_t i = 0; i < kQuantityCount; ++i)
        appendValue(values[i], kQuantities[i].amount, fields);
    fields.push_back(rawGasUnits(sample.inputs));
    fields.push_back(joined(sample.rawGas->fed));
    fields.push_back(joined(separation.refusals()));
    fields.push_back(joined(separation.flags()));
}

} // namespace talveron::batch::raw_gas_summary
