#include "data/calculation/raw_gas_feed.h"

#include "data/exposure/exposure_inputs.h"
#include "settings/settings_keys.h"

#include <array>
#include <cmath>

namespace talveron {

namespace {

using deconvolution::Uncertain;

Uncertain uncertainFrom(const Settings &settings, const char *value, const char *sigma)
{
    Uncertain read;
    const std::optional<double> number = settings.number(value);
    if (number && std::isfinite(*number))
        read.value = *number;
    const std::optional<double> spread = settings.number(sigma);
    if (spread && std::isfinite(*spread) && *spread >= 0.0)
        read.sigma = *spread;
    return read;
}

std::optional<double> finiteFrom(const Settings &settings, const char *key)
{
    const std::optional<double> number = settings.number(key);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// A separated value into a measurement the inputs left without one, with no power of ten; its
// σ unless the measurement has one.
void feed(TypedMeasurement &measurement, const Uncertain &value, const std::string &units)
{
    measurement.value = value.value + 0.0;
    measurement.scaling = 0.0;
    if (!units.empty())
        measurement.units = units;
    if (!measurement.sigma && value.sigma > 0.0) {
        measurement.sigma = value.sigma;
        measurement.sigmaIsPercent = false;
    }
}

std::optional<Uncertain> neonRatioFor(const deconvolution::RawGasSeparation &separation,
    const std::string &isotopeA, const std::string &isotopeB)
{
    if (isotopeA == "22Ne" && isotopeB == "21Ne")
        return separation.ne22Ne21c();
    if (isotopeA == "21Ne" && isotopeB == "22Ne")
        return separation.ne21Ne22c();
    return std::nullopt;
}

} // namespace

deconvolution::RawGasInputs rawGasFromSettings(const Settings &settings)
{
    using namespace keys;
    deconvolution::RawGasInputs gas;
    gas.ne22 = uncertainFrom(settings, kRawGasNe22, kRawGasNe22Sigma);
    gas.ne20_22 = uncertainFrom(settings, kRawGasNe20Ne22, kRawGasNe20Ne22Sigma);
    gas.ne21_22 = uncertainFrom(settings, kRawGasNe21Ne22, kRawGasNe21Ne22Sigma);
    gas.trappedNe = settings.text(kRawGasTrappedNe);
    gas.cosmogenicNe20_22 = finiteFrom(settings, kRawGasCosmogenicNe20Ne22);
    gas.ar38 = uncertainFrom(settings, kRawGasAr38, kRawGasAr38Sigma);
    gas.ar36_38 = uncertainFrom(settings, kRawGasAr36Ar38, kRawGasAr36Ar38Sigma);
    gas.trappedAr = settings.text(kRawGasTrappedAr);
    gas.cosmogenicAr36_38 = finiteFrom(settings, kRawGasCosmogenicAr36Ar38);
    gas.he3 = uncertainFrom(settings, kRawGasHe3, kRawGasHe3Sigma);
    gas.trappedHe = settings.text(kRawGasTrappedHe);
    return gas;
}

std::optional<RawGasFeed> feedRawGas(
    CalculationInputs &inputs, const deconvolution::EndMemberLibrary &library)
{
    if (!inputs.rawGas.given())
        return std::nullopt;
    RawGasFeed result;
    result.separation = deconvolution::separateRawGas(inputs.rawGas, library);
    if (result.separation.problem)
        return result;
    const deconvolution::RawGasSeparation &separation = result.separation;
    if (inputs.ratiometric && (!inputs.measured.value || inputs.rawGasFeedsMeasured))
        if (const std::optional<Uncertain> ratio
            = neonRatioFor(separation, inputs.isotopeA, inputs.isotopeB)) {
            // Replacing a typed value replaces its σ too.
            if (inputs.measured.value)
                inputs.measured.sigma.reset();
            feed(inputs.measured, *ratio, std::string());
            result.fed.emplace_back("measured");
        }
    if (!inputs.secondIsotopeB.empty() && !inputs.second.value)
        if (const std::optional<Uncertain> ratio
            = neonRatioFor(separation, inputs.secondIsotopeA, inputs.secondIsotopeB)) {
            feed(inputs.second, *ratio, std::string());
            result.fed.emplace_back("second");
        }
    if (inputs.databaseType != "NobleGases")
        return result;
    const std::array<std::optional<Uncertain>, 3> amounts { separation.he3c(), separation.ne21c(),
        separation.ar38c() };
    static const std::array<const char *, 3> kNuclides { "3He", "21Ne", "38Ar" };
    // The amounts are in the concordance's units, which its three inputs share.
    std::string units = kConcentrationCcStp;
    for (const TypedMeasurement &given : inputs.concordance)
        if (given.units)
            units = *given.units;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        if (amounts[i] && inputs.ageIsotope == kNuclides[i] && !inputs.concentration.value) {
            feed(inputs.concentration, *amounts[i], units);
            result.fed.emplace_back("concentration");
        }
    std::size_t had = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        had += inputs.concordance[i].value || amounts[i] ? 1 : 0;
    for (std::size_t i = 0; had >= 2 && i < amounts.size(); ++i)
        if (amounts[i] && !inputs.concordance[i].value) {
            feed(inputs.concordance[i], *amounts[i], units);
            result.fed.push_back(std::string("concordance ") + kNuclides[i]);
        }
    return result;
}

} // namespace talveron
