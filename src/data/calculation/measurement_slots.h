#pragma once

#include "data/calculation/calculation_inputs.h"

#include <array>
#include <string>

namespace talveron {

// Where one kind of measured input keeps its parts in one place (the window's settings record, a
// samples file's columns, the keywords of the Python module's calculate): the mantissa, its power
// of ten, units, 1σ, whether the σ is in percent, and what names the measured isotope. Null where
// the input has no such part there (an activity has no power of ten; a concordance concentration
// shares its units with the others and gives an absolute σ).
struct MeasurementNames
{
    const char *value;
    const char *power;
    const char *units;
    const char *sigma;
    const char *sigmaPercent;
    const char *isotope;
};

// One kind of measured input, described once: its names in the record, the samples file and
// Python, how a provenance header calls it, its units when none are chosen, and where the
// calculation's inputs hold it. Reading the record and writing the header go through the table
// of these, so that a new measured input is one row.
struct MeasurementSlot
{
    const char *name; // as a test or a message names the slot
    MeasurementNames settings;
    MeasurementNames csv;
    MeasurementNames python;
    const char *provenanceLabel;
    // Units while the record holds none; null: the table's units.
    const char *defaultUnits;
    TypedMeasurement &(*measurement)(SampleInputs &);
    // The isotope it measures, named by the input; null where the slot's isotope is fixed.
    std::string &(*isotope)(SampleInputs &);
    // The fixed isotope (the concordance's 3He, 21Ne, 38Ar), whose slots share one provenance
    // line; null otherwise.
    const char *fixedIsotope;
};

// The slots in the order of a provenance header: the measured quantity, the exposure age's
// concentration, the activity, the pair's concentration, the second measurement, the three
// concordance concentrations (3He, 21Ne, 38Ar), and those of 83Kr and 126Xe, whose ages only the
// empirical relations give.
enum class Slot {
    Measured,
    Concentration,
    Activity,
    PairConcentration,
    Second,
    Concordance3He,
    Concordance21Ne,
    Concordance38Ar,
    Concordance83Kr,
    Concordance126Xe,
};
constexpr std::size_t kSlotCount = 10;

const std::array<MeasurementSlot, kSlotCount> &measurementSlots();
const MeasurementSlot &measurementSlot(Slot slot);

// The slot's measurement as the record holds it; values that are not numbers are absent.
TypedMeasurement measurementFromSettings(const Settings &settings, const MeasurementSlot &slot);

} // namespace talveron
