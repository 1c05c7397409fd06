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
    if (const std::optional<double> correlation = finiteFrom(settings, kRawGasNeCorrelation);
        correlation && *correlation >= -1.0 && *correlation <= 1.0)
        gas.neCorrelation = *correlation;
    gas.trappedNe = settings.text(kRawGasTrappedNe);
    gas.cosmogenicNe20_22 = finiteFrom(settings, kRawGasCosmogenicNe20Ne22);
    gas.ar38 = uncertainFrom(settings, kRawGasAr38, kRawGasAr38Sigma);
    gas.ar36_38 = uncertainFrom(settings, kRawGasAr36Ar38, kRawGasAr36Ar38Sigma);
    gas.trappedAr = settings.text(kRawGasTrappedAr);
    gas.cosmogenicAr36_38 = finiteFrom(settings, kRawGasCosmogenicAr36Ar38);
    gas.he3 = uncertainFrom(settings, kRawGasHe3, kRawGasHe3Sigma);
    gas.he4 = uncertainFrom(settings, kRawGasHe4, kRawGasHe4Sigma);
    gas.trappedHe = settings.text(kRawGasTrappedHe);
    return gas;
}

std::string rawGasUnits(const SampleInputs &inputs)
{
    for (const TypedMeasurement &given : inputs.concordance)
        if (given.units && !given.units->empty())
            return *given.units;
    return kConcentrationCcStp;
}

std::optional<RawGasFeed> feedRawGas(
    CalculationInputs &inputs, const deconvolution::EndMemberLibrary &library)
{
    return feedRawGas(inputs.sample(), library, inputs.databaseType == "NobleGases",
        !inputs.relationsPath.empty());
}

std::optional<RawGasFeed> feedRawGas(SampleInputs &inputs,
    const deconvolution::EndMemberLibrary &library, bool exposureAges, bool relations)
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
            result.fed.push_back(Slot::Measured);
        }
    if (!inputs.secondIsotopeB.empty() && !inputs.second.value)
        if (const std::optional<Uncertain> ratio
            = neonRatioFor(separation, inputs.secondIsotopeA, inputs.secondIsotopeB)) {
            feed(inputs.second, *ratio, std::string());
            result.fed.push_back(Slot::Second);
        }
    RelationInputs &x = inputs.relations;
    if (relations && !x.shieldingRatio)
        if (const std::optional<Uncertain> ratio = separation.ne22Ne21c()) {
            x.shieldingRatio = ratio->value + 0.0;
            if (!x.shieldingRatioSigma && ratio->sigma > 0.0)
                x.shieldingRatioSigma = ratio->sigma;
            result.shieldingRatio = true;
        }
    if (!exposureAges)
        return result;
    const std::array<std::optional<Uncertain>, 3> amounts { separation.he3c(), separation.ne21c(),
        separation.ar38c() };
    static const std::array<const char *, 3> kNuclides { "3He", "21Ne", "38Ar" };
    static const std::array<Slot, 3> kConcordance { Slot::Concordance3He, Slot::Concordance21Ne,
        Slot::Concordance38Ar };
    // The amounts are in the concordance's units, which its three inputs share.
    const std::string units = rawGasUnits(inputs);
    for (std::size_t i = 0; i < amounts.size(); ++i)
        if (amounts[i] && inputs.ageIsotope == kNuclides[i] && !inputs.concentration.value) {
            feed(inputs.concentration, *amounts[i], units);
            result.fed.push_back(Slot::Concentration);
        }
    std::size_t had = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        had += inputs.concordance[i].value || amounts[i] ? 1 : 0;
    // One concentration alone gives no concordance: then none is fed.
    for (std::size_t i = 0; had >= 2 && i < amounts.size(); ++i)
        if (amounts[i] && !inputs.concordance[i].value) {
            feed(inputs.concordance[i], *amounts[i], units);
            result.fed.push_back(kConcordance[i]);
        }
    return result;
}

} // namespace talveron
