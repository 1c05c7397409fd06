#include "data/calculation/measurement_slots.h"

#include "data/calculation/stored_input_rules.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <iterator>

namespace talveron {

namespace {

using namespace keys;

const char *const kCcStp = "ccSTP/g";

} // namespace

const std::array<MeasurementSlot, kSlotCount> &measurementSlots()
{
    // In the order of Slot.
    static const MeasurementSlot kRows[] = {
        { "measured",
            { kMeasuredValue, kMeasuredScaling, kMeasuredUnits, kMeasuredSigma,
                kMeasuredSigmaIsPercent, kIsotopeA },
            { "value", "power", "units", "sigma", "sigma_percent", "quantity" },
            { "measured", "power", "units", "sigma", "sigma_percent", "quantity" }, "measured",
            nullptr, [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.measured; },
            [](SampleInputs &inputs) -> std::string & { return inputs.isotopeA; }, nullptr },
        { "concentration",
            { kConcentrationValue, kConcentrationScaling, kConcentrationUnits, kConcentrationSigma,
                kConcentrationSigmaIsPercent, kAgeIsotope },
            { "concentration", "concentration_power", "concentration_units", "concentration_sigma",
                "concentration_sigma_percent", "age_isotope" },
            { "concentration", "concentration_power", "concentration_units", "concentration_sigma",
                "concentration_sigma_percent", "age_isotope" },
            "concentration", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concentration; },
            [](SampleInputs &inputs) -> std::string & { return inputs.ageIsotope; }, nullptr },
        { "activity",
            { kActivityValue, nullptr, kActivityUnits, kActivitySigma, kActivitySigmaIsPercent,
                kRadionuclideIsotope },
            { "activity", nullptr, "activity_units", "activity_sigma", "activity_sigma_percent",
                "radionuclide" },
            { "activity", nullptr, "activity_units", "activity_sigma", "activity_sigma_percent",
                "radionuclide" },
            "activity", "dpm/kg",
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.activity; },
            [](SampleInputs &inputs) -> std::string & { return inputs.radionuclide; }, nullptr },
        { "pair concentration",
            { kPairConcentrationValue, kPairConcentrationScaling, kPairConcentrationUnits,
                kPairConcentrationSigma, kPairConcentrationSigmaIsPercent, kPairStableIsotope },
            { "pair_concentration", "pair_concentration_power", "pair_concentration_units",
                "pair_concentration_sigma", "pair_concentration_sigma_percent", "pair_stable" },
            { "pair_concentration", "pair_concentration_power", "pair_concentration_units",
                "pair_concentration_sigma", "pair_concentration_sigma_percent", "pair_stable" },
            "pair concentration", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.pairConcentration; },
            [](SampleInputs &inputs) -> std::string & { return inputs.pairStable; }, nullptr },
        { "second measurement",
            { kSecondValue, kSecondScaling, kSecondUnits, kSecondSigma, kSecondSigmaIsPercent,
                kSecondIsotopeA },
            { "second_value", "second_power", "second_units", "second_sigma",
                "second_sigma_percent", "second_quantity" },
            { "second", "second_power", "second_units", "second_sigma", "second_sigma_percent",
                "second_quantity" },
            "second measurement", nullptr,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.second; },
            [](SampleInputs &inputs) -> std::string & { return inputs.secondIsotopeA; }, nullptr },
        { "3He concordance",
            { kConcordance3HeValue, kConcordance3HeScaling, kConcordanceUnits, kConcordance3HeSigma,
                nullptr, nullptr },
            { "conc_3he", nullptr, "conc_units", "conc_3he_sigma", nullptr, nullptr },
            { "concordance['3He']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
            "concordance", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[0]; },
            nullptr, "3He" },
        { "21Ne concordance",
            { kConcordance21NeValue, kConcordance21NeScaling, kConcordanceUnits,
                kConcordance21NeSigma, nullptr, nullptr },
            { "conc_21ne", nullptr, "conc_units", "conc_21ne_sigma", nullptr, nullptr },
            { "concordance['21Ne']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
            "concordance", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[1]; },
            nullptr, "21Ne" },
        { "38Ar concordance",
            { kConcordance38ArValue, kConcordance38ArScaling, kConcordanceUnits,
                kConcordance38ArSigma, nullptr, nullptr },
            { "conc_38ar", nullptr, "conc_units", "conc_38ar_sigma", nullptr, nullptr },
            { "concordance['38Ar']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
            "concordance", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[2]; },
            nullptr, "38Ar" },
        { "83Kr concordance",
            { kConcordance83KrValue, kConcordance83KrScaling, kConcordanceUnits,
                kConcordance83KrSigma, nullptr, nullptr },
            { "conc_83kr", nullptr, "conc_units", "conc_83kr_sigma", nullptr, nullptr },
            { "concordance['83Kr']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
            "concordance", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.heavyNobleGases[0]; },
            nullptr, "83Kr" },
        { "126Xe concordance",
            { kConcordance126XeValue, kConcordance126XeScaling, kConcordanceUnits,
                kConcordance126XeSigma, nullptr, nullptr },
            { "conc_126xe", nullptr, "conc_units", "conc_126xe_sigma", nullptr, nullptr },
            { "concordance['126Xe']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
            "concordance", kCcStp,
            [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.heavyNobleGases[1]; },
            nullptr, "126Xe" },
    };
    // A Slot without its row would read through null pointers.
    static_assert(std::size(kRows) == kSlotCount, "one row for each Slot");
    static const std::array<MeasurementSlot, kSlotCount> kSlots = [] {
        std::array<MeasurementSlot, kSlotCount> slots {};
        std::copy(std::begin(kRows), std::end(kRows), slots.begin());
        return slots;
    }();
    return kSlots;
}

const MeasurementSlot &measurementSlot(Slot slot)
{
    return measurementSlots()[static_cast<std::size_t>(slot)];
}

TypedMeasurement measurementFromSettings(const Settings &settings, const MeasurementSlot &slot)
{
    const MeasurementNames &keys = slot.settings;
    TypedMeasurement measurement;
    // A stored value that its field would refuse is not used, as a red field's text is not;
    // without its units (or its power of ten) the measurement says nothing.
    if (storedValueRefused(settings, keys.units)
        || (keys.power && storedValueRefused(settings, keys.power)))
        return measurement;
    measurement.value = takenNumber(settings, keys.value);
    if (keys.power)
        measurement.scaling = settings.number(keys.power);
    if (!settings[keys.units].isNull())
        measurement.units = settings.text(keys.units);
    measurement.sigma = takenNumber(settings, keys.sigma);
    measurement.sigmaIsPercent = keys.sigmaPercent && settings.flag(keys.sigmaPercent);
    return measurement;
}

} // namespace talveron
