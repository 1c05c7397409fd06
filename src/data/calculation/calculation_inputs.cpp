#include "data/calculation/calculation_inputs.h"

#include "core/number_text.h"
#include "data/calculation/calculation.h"
#include "data/calculation/measurement_slots.h"
#include "data/calculation/raw_gas_feed.h"
#include "data/calculation/stored_input_rules.h"
#include "data/exposure/meteoroid_mass.h"
#include "settings/settings_keys.h"

#include <atomic>

namespace talveron {

namespace {

// Counted, not timed: the batch tool's threads read their records too.
std::atomic<std::uint64_t> inputsRead { 0 };
std::atomic<std::uint64_t> filtersRead { 0 };

} // namespace

RecordReads recordReads()
{
    return RecordReads { inputsRead.load(std::memory_order_relaxed),
        filtersRead.load(std::memory_order_relaxed) };
}

ResultFilter ResultFilter::fromSettings(const Settings &settings)
{
    using namespace keys;
    filtersRead.fetch_add(1, std::memory_order_relaxed);
    ResultFilter filter;
    filter.minimumRadius = settings.number(kMinimumRadius);
    filter.maximumRadius = settings.number(kMaximumRadius);
    filter.maximumPercent = settings.number(kMaximumPercent);
    filter.maximumSigma = settings.number(kMaximumSigma);
    filter.onlyJointFit = settings.flag(kOnlyJointFit);
    return filter;
}

CalculationInputs CalculationInputs::fromSettings(const Settings &settings)
{
    using namespace keys;
    inputsRead.fetch_add(1, std::memory_order_relaxed);
    CalculationInputs inputs;
    inputs.profile = settings.text(kProfile);
    inputs.databaseType = settings.text(kDatabaseType);
    inputs.isotopeB = settings.text(kIsotopeB);
    inputs.ratiometric = settings.flag(kFlagRatiometric);
    inputs.tableUnits = settings.text(kTableUnits);
    inputs.tableScaling = settings.number(kTableScaling);
    inputs.tableScalingText = numberText(settings[kTableScaling]);
    if (settings.flag(kApplyCorrectionFactor))
        inputs.correctionFactor = settings.number(kCorrectionFactor);

    // Each measured input and the isotope it measures, by its slot's keys.
    for (const MeasurementSlot &slot : measurementSlots()) {
        slot.measurement(inputs) = measurementFromSettings(settings, slot);
        if (slot.isotope)
            slot.isotope(inputs) = settings.text(slot.settings.isotope);
    }
    inputs.secondIsotopeB = settings.text(kSecondIsotopeB);
    inputs.modelUncertaintyPercent = settings.number(kModelUncertaintyPercent);
    inputs.modelUncertaintyRatioPercent = settings.number(kModelUncertaintyRatioPercent);
    inputs.compositionSigmaPercent = settings.number(kCompositionSigmaPercent);
    // A find's terrestrial age for the pair: a time with its σ, no measurement of a slot.
    inputs.pairTerrestrialAge = settings.number(kPairTerrestrialAge);
    inputs.pairTerrestrialAgeSigma = settings.number(kPairTerrestrialAgeSigma);
    inputs.meteoroidDensity = usableDensity(settings.number(kMeteoroidDensity));
    inputs.depthsInGramsPerCm2 = settings.flag(kDepthsInGramsPerCm2);
    inputs.rawGas = rawGasFromSettings(settings);
    inputs.rawGasFeedsMeasured = settings.flag(kRawGasFeedsMeasured);

    inputs.filter = ResultFilter::fromSettings(settings);
    inputs.sigmaKinds = settings.flag(kShowSigmaKinds);
    inputs.relationsPath = settings.text(kRelationsPath);
    // A stored x that its field would refuse is not used, as a red field's text is not.
    inputs.relations.shieldingRatio = takenNumber(settings, kShieldingRatioValue);
    inputs.relations.shieldingRatioSigma = takenNumber(settings, kShieldingRatioSigma);
    inputs.relations.chemistryClass = settings.text(kRelationClass);
    inputs.relations.sodiumCorrection = settings.flag(kSodiumCorrection);
    inputs.relations.sodiumShare = settings.number(kSodiumShare);
    return inputs;
}

double CalculationInputs::tableScale() const
{
    return scaledTable() ? powerOfTen(*tableScaling) : 1.0;
}

std::string CalculationInputs::scaledUnits() const
{
    return scaledTable() ? "10^" + tableScalingText + "*" + tableUnits : tableUnits;
}

} // namespace talveron
