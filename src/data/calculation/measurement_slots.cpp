#include "data/calculation/measurement_slots.h"

#include "data/calculation/stored_input_rules.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <iterator>

namespace talveron {

namespace {

using namespace keys;

constexpr const char *kCcStp = "ccSTP/g";

// In the order of Slot. Made while compiling, so that reading the table costs a look-up only.
constexpr MeasurementSlot kRows[] = {
    { "measured",
        { kMeasuredValue, kMeasuredScaling, kMeasuredUnits, kMeasuredSigma, kMeasuredSigmaIsPercent,
            kIsotopeA },
        { "value", "power", "units", "sigma", "sigma_percent", "quantity" },
        { "measured", "power", "units", "sigma", "sigma_percent", "quantity" }, "measured", nullptr,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.measured; },
        [](SampleInputs &inputs) -> std::string & { return inputs.isotopeA; }, nullptr,
        [](SampleInputs &inputs) -> std::string & { return inputs.isotopeB; },
        IsotopeKind::Quantity, UnitsKind::Table,
        { "value", nullptr, nullptr, "sigma", "sigma in percent", nullptr }, false },
    { "concentration",
        { kConcentrationValue, kConcentrationScaling, kConcentrationUnits, kConcentrationSigma,
            kConcentrationSigmaIsPercent, kAgeIsotope },
        { "concentration", "concentration_power", "concentration_units", "concentration_sigma",
            "concentration_sigma_percent", "age_isotope" },
        { "concentration", "concentration_power", "concentration_units", "concentration_sigma",
            "concentration_sigma_percent", "age_isotope" },
        "concentration", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concentration; },
        [](SampleInputs &inputs) -> std::string & { return inputs.ageIsotope; }, nullptr, nullptr,
        IsotopeKind::Isotope, UnitsKind::Concentration,
        { "concentration", nullptr, nullptr, "concentration sigma",
            "concentration sigma in percent", nullptr },
        true },
    { "activity",
        { kActivityValue, nullptr, kActivityUnits, kActivitySigma, kActivitySigmaIsPercent,
            kRadionuclideIsotope },
        { "activity", nullptr, "activity_units", "activity_sigma", "activity_sigma_percent",
            "radionuclide" },
        { "activity", nullptr, "activity_units", "activity_sigma", "activity_sigma_percent",
            "radionuclide" },
        "activity", "dpm/kg",
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.activity; },
        [](SampleInputs &inputs) -> std::string & { return inputs.radionuclide; }, nullptr, nullptr,
        IsotopeKind::Radionuclide, UnitsKind::Activity,
        { "activity", nullptr, nullptr, "activity sigma", "activity sigma in percent", nullptr },
        false },
    { "pair concentration",
        { kPairConcentrationValue, kPairConcentrationScaling, kPairConcentrationUnits,
            kPairConcentrationSigma, kPairConcentrationSigmaIsPercent, kPairStableIsotope },
        { "pair_concentration", "pair_concentration_power", "pair_concentration_units",
            "pair_concentration_sigma", "pair_concentration_sigma_percent", "pair_stable" },
        { "pair_concentration", "pair_concentration_power", "pair_concentration_units",
            "pair_concentration_sigma", "pair_concentration_sigma_percent", "pair_stable" },
        "pair concentration", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.pairConcentration; },
        [](SampleInputs &inputs) -> std::string & { return inputs.pairStable; }, nullptr, nullptr,
        IsotopeKind::StableNuclide, UnitsKind::Concentration,
        { "pair concentration", nullptr, nullptr, "pair concentration sigma",
            "pair concentration sigma in percent", nullptr },
        false },
    { "second measurement",
        { kSecondValue, kSecondScaling, kSecondUnits, kSecondSigma, kSecondSigmaIsPercent,
            kSecondIsotopeA },
        { "second_value", "second_power", "second_units", "second_sigma", "second_sigma_percent",
            "second_quantity" },
        { "second", "second_power", "second_units", "second_sigma", "second_sigma_percent",
            "second_quantity" },
        "second measurement", nullptr,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.second; },
        [](SampleInputs &inputs) -> std::string & { return inputs.secondIsotopeA; }, nullptr,
        [](SampleInputs &inputs) -> std::string & { return inputs.secondIsotopeB; },
        IsotopeKind::Quantity, UnitsKind::Table,
        { "second value", nullptr, nullptr, "second sigma", "second sigma in percent", nullptr },
        false },
    { "3He concordance",
        { kConcordance3HeValue, kConcordance3HeScaling, kConcordanceUnits, kConcordance3HeSigma,
            nullptr, nullptr },
        { "conc_3He", nullptr, "conc_units", "conc_3He_sigma", nullptr, nullptr },
        { "concordance['3He']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
        "concordance", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[0]; }, nullptr,
        "3He", nullptr, IsotopeKind::Fixed, UnitsKind::Concentration,
        { "concentration of 3He", nullptr, nullptr, "concentration of 3He sigma", nullptr,
            nullptr },
        true },
    { "21Ne concordance",
        { kConcordance21NeValue, kConcordance21NeScaling, kConcordanceUnits, kConcordance21NeSigma,
            nullptr, nullptr },
        { "conc_21Ne", nullptr, "conc_units", "conc_21Ne_sigma", nullptr, nullptr },
        { "concordance['21Ne']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
        "concordance", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[1]; }, nullptr,
        "21Ne", nullptr, IsotopeKind::Fixed, UnitsKind::Concentration,
        { "concentration of 21Ne", nullptr, nullptr, "concentration of 21Ne sigma", nullptr,
            nullptr },
        true },
    { "38Ar concordance",
        { kConcordance38ArValue, kConcordance38ArScaling, kConcordanceUnits, kConcordance38ArSigma,
            nullptr, nullptr },
        { "conc_38Ar", nullptr, "conc_units", "conc_38Ar_sigma", nullptr, nullptr },
        { "concordance['38Ar']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
        "concordance", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.concordance[2]; }, nullptr,
        "38Ar", nullptr, IsotopeKind::Fixed, UnitsKind::Concentration,
        { "concentration of 38Ar", nullptr, nullptr, "concentration of 38Ar sigma", nullptr,
            nullptr },
        true },
    // 83Kr and 126Xe, whose ages the empirical relations give beside those of the three.
    { "83Kr concordance",
        { kConcordance83KrValue, kConcordance83KrScaling, kConcordanceUnits, kConcordance83KrSigma,
            nullptr, nullptr },
        { "conc_83Kr", nullptr, "conc_units", "conc_83Kr_sigma", nullptr, nullptr },
        { "concordance['83Kr']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
        "concordance", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.heavyNobleGases[0]; },
        nullptr, "83Kr", nullptr, IsotopeKind::Fixed, UnitsKind::Concentration,
        { "concentration of 83Kr", nullptr, nullptr, "concentration of 83Kr sigma", nullptr,
            nullptr },
        true },
    { "126Xe concordance",
        { kConcordance126XeValue, kConcordance126XeScaling, kConcordanceUnits,
            kConcordance126XeSigma, nullptr, nullptr },
        { "conc_126Xe", nullptr, "conc_units", "conc_126Xe_sigma", nullptr, nullptr },
        { "concordance['126Xe']", nullptr, "concordance_units", nullptr, nullptr, nullptr },
        "concordance", kCcStp,
        [](SampleInputs &inputs) -> TypedMeasurement & { return inputs.heavyNobleGases[1]; },
        nullptr, "126Xe", nullptr, IsotopeKind::Fixed, UnitsKind::Concentration,
        { "concentration of 126Xe", nullptr, nullptr, "concentration of 126Xe sigma", nullptr,
            nullptr },
        true },
};
// A Slot without its row would read through null pointers.
static_assert(std::size(kRows) == kSlotCount, "one row for each Slot");

constexpr std::array<MeasurementSlot, kSlotCount> rowsInAnArray()
{
    std::array<MeasurementSlot, kSlotCount> slots {};
    for (std::size_t i = 0; i < kSlotCount; ++i)
        slots[i] = kRows[i];
    return slots;
}

constexpr std::array<MeasurementSlot, kSlotCount> kSlots = rowsInAnArray();

} // namespace

const std::array<MeasurementSlot, kSlotCount> &measurementSlots()
{
    return kSlots;
}

const MeasurementSlot &measurementSlot(Slot slot)
{
    return measurementSlots()[static_cast<std::size_t>(slot)];
}

const TypedMeasurement &measurementOf(const MeasurementSlot &slot, const SampleInputs &inputs)
{
    // The accessors only point into the inputs.
    return slot.measurement(const_cast<SampleInputs &>(inputs));
}

std::vector<Slot> slotsInOrder(
    std::initializer_list<Slot> listed, std::initializer_list<Slot> excluded)
{
    std::vector<Slot> order(listed);
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const Slot slot = static_cast<Slot>(i);
        if (std::find(order.begin(), order.end(), slot) == order.end()
            && std::find(excluded.begin(), excluded.end(), slot) == excluded.end())
            order.push_back(slot);
    }
    return order;
}

namespace {

const std::string kNone;

} // namespace

const std::string &isotopeOf(const MeasurementSlot &slot, const SampleInputs &inputs)
{
    return slot.isotope ? slot.isotope(const_cast<SampleInputs &>(inputs)) : kNone;
}

const std::string &denominatorOf(const MeasurementSlot &slot, const SampleInputs &inputs)
{
    return slot.denominator ? slot.denominator(const_cast<SampleInputs &>(inputs)) : kNone;
}

std::string quantityOf(const MeasurementSlot &slot, const SampleInputs &inputs)
{
    const std::string &denominator = denominatorOf(slot, inputs);
    return denominator.empty() ? isotopeOf(slot, inputs)
                               : isotopeOf(slot, inputs) + "/" + denominator;
}

bool ratioOf(const MeasurementSlot &slot, const SampleInputs &inputs)
{
    return !denominatorOf(slot, inputs).empty();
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
