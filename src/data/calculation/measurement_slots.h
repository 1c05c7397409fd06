#pragma once

#include "data/calculation/calculation_inputs.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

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

// What a slot's isotope part may name in a samples file or a keyword.
enum class IsotopeKind {
    Quantity, // an isotope of the database or a ratio of two ("22Ne/21Ne")
    Isotope, // an isotope of the database
    Radionuclide, // a radionuclide with a known half-life, of either database
    StableNuclide, // a noble gas of a noble-gas database, of either database
    Fixed, // none: the slot's isotope is fixed
};

// Which units a slot's units part takes.
enum class UnitsKind {
    Table, // the database's table units ("ccSTP/g/Ma", ...), in which it is compared
    Concentration, // ccSTP/g or atoms/g
    Activity, // dpm/kg, or dpm/kg of an element ("dpm/kg Fe")
};

// One kind of measured input, described once: its names in the record, the samples file and
// Python, how a provenance header calls it, its units when none are chosen, and where the
// calculation's inputs hold it. Reading the record, a samples file's columns and Python's
// keywords, their shared checks and the header go through the table of these, so that a new
// measured input is one row.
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
    // Where a ratio's denominator is held; null where the isotope part names a single isotope.
    std::string &(*denominator)(SampleInputs &);
    IsotopeKind isotopeKind;
    UnitsKind unitsKind;
    // How a samples file's message calls the value, its σ and its σ in percent ("second value",
    // "second sigma", "second sigma in percent"); the other parts are null.
    MeasurementNames words;
    // An input of exposure ages, which a radionuclide database does not give: a samples file's
    // fields of it are left out there, with a warning.
    bool exposureAge;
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

// The `listed` slots, then every other slot in the table's order but the `excluded`: where an
// order of slots was always kept (a message, a keyword), a slot added later comes after it.
std::vector<Slot> slotsInOrder(
    std::initializer_list<Slot> listed, std::initializer_list<Slot> excluded = {});

// The slot's measurement in inputs that are only read.
const TypedMeasurement &measurementOf(const MeasurementSlot &slot, const SampleInputs &inputs);
// The isotope the slot measures and a ratio's denominator; empty where the slot has no such
// part or none is given.
const std::string &isotopeOf(const MeasurementSlot &slot, const SampleInputs &inputs);
const std::string &denominatorOf(const MeasurementSlot &slot, const SampleInputs &inputs);
// The isotope the slot measures, with its ratio's denominator ("22Ne/21Ne"); empty for a slot
// without an isotope part or none given.
std::string quantityOf(const MeasurementSlot &slot, const SampleInputs &inputs);
// Whether the slot's isotope part names a ratio.
bool ratioOf(const MeasurementSlot &slot, const SampleInputs &inputs);

// The slot's measurement as the record holds it; values that are not numbers are absent.
TypedMeasurement measurementFromSettings(const Settings &settings, const MeasurementSlot &slot);

} // namespace talveron
