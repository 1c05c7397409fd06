#pragma once

#include "batch/raw_gas_sample.h"
#include "core/json_value.h"
#include "data/calculation/calculation_inputs.h"
#include "data/calculation/measurement_slots.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace talveron::batch {

// Where a field of the samples file is: its 1-based line and its 1-based place in the record.
struct FieldPosition
{
    std::size_t line = 0;
    std::size_t column = 0;
};

// One measured sample of a batch, as read and checked from its line.
struct Sample
{
    std::string name;
    std::size_t line = 0; // in the samples file, 1-based
    JsonObject composition; // element -> abundance in weight %, every value a floating number

    // What the line gives, and only that: its profile (empty when `composition` is given), the
    // measured quantity and each slot's measurement (absent unless given; units and a power of
    // ten absent where their fields are blank, a σ absolute or in percent), the model
    // uncertainties, the pair's terrestrial age and the density. The run's inputs give the rest.
    SampleInputs inputs;
    // Where each slot's value is in the line.
    std::array<FieldPosition, kSlotCount> valueFields;
    // The first age input of a line read against a radionuclide database, which gives no
    // exposure age: the input is left out and the line fitted with a warning.
    std::optional<FieldPosition> radionuclideAgeField;

    const TypedMeasurement &measurement(Slot slot) const
    {
        return measurementOf(measurementSlot(slot), inputs);
    }
    bool given(Slot slot) const { return measurement(slot).value.has_value(); }
    const FieldPosition &valueField(Slot slot) const
    {
        return valueFields[static_cast<std::size_t>(slot)];
    }
    const std::string &profile() const { return inputs.profile; }
    // The measured value, its power of ten and its units (empty: the table units).
    double value() const { return inputs.measured.value.value_or(0.0); }
    std::int64_t power() const
    {
        return static_cast<std::int64_t>(inputs.measured.scaling.value_or(0.0));
    }

    // The measured noble gases and their separation; absent unless the line gives raw gas.
    std::optional<RawGasSample> rawGas;

    bool hasSecond() const { return given(Slot::Second); }
    // Whether the line gives an input of the uncertainty and exposure-age columns; a blank field
    // gives none, so a column of blanks asks for nothing.
    bool hasExposureInputs() const
    {
        return inputs.measured.sigma || inputs.modelUncertaintyPercent
            || inputs.modelUncertaintyRatioPercent || given(Slot::Concentration);
    }
    std::size_t concordanceCount() const
    {
        std::size_t count = 0;
        for (const TypedMeasurement &concentration : inputs.concordance)
            count += concentration.value ? 1 : 0;
        return count;
    }
    std::string secondQuantity() const { return quantityOf(measurementSlot(Slot::Second), inputs); }
    bool ratiometric() const { return !inputs.isotopeB.empty(); }
    // As written in the input: "21Ne" or "22Ne/21Ne".
    std::string quantity() const { return quantityOf(measurementSlot(Slot::Measured), inputs); }
};

} // namespace talveron::batch
