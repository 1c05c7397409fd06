#pragma once

#include "data/deconvolution/raw_gas.h"
#include "settings/settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace talveron {

// The filters of the results: bounds on the shown radius, |% difference| and |Δ|/σ, and whether
// only the rows that fit both measurements stay. An absent bound does not filter.
struct ResultFilter
{
    std::optional<double> minimumRadius;
    std::optional<double> maximumRadius;
    std::optional<double> maximumPercent;
    std::optional<double> maximumSigma;
    bool onlyJointFit = false;

    static ResultFilter fromSettings(const Settings &settings);
    // Whether a radius, as its one-decimal cell shows it, lies within the radius bounds; NaN
    // fails no bound. The table's rows and the plot's lines are hidden by this one test.
    bool radiusShown(double shownRadius) const
    {
        return !(minimumRadius && shownRadius < *minimumRadius)
            && !(maximumRadius && shownRadius > *maximumRadius);
    }
};

// A measured quantity as the user typed it: mantissa, power of ten, units and 1σ. Values that
// are not numbers (hand-edited settings) are absent.
struct TypedMeasurement
{
    std::optional<double> value;
    std::optional<double> scaling; // the power of ten
    // Absent while the record holds null: the units selector was never touched.
    std::optional<std::string> units;
    std::optional<double> sigma;
    bool sigmaIsPercent = false;
};

// What a run shares, whoever gives the samples: the database's type, the table's units, power of
// ten and correction, and the filters.
struct SharedInputs
{
    std::string databaseType;
    std::string tableUnits;
    // The table's power of ten; absent when it is not a number. Its text as stored ("9", "9.0")
    // names the scaled units.
    std::optional<double> tableScaling;
    std::string tableScalingText;
    // Absent unless the correction is switched on and its factor is a number.
    std::optional<double> correctionFactor;

    ResultFilter filter;

    // Each age with its internal σ beside the external one, while a model uncertainty is set.
    bool sigmaKinds = false;
    // A relation-set file of empirical production rates; empty: none.
    std::string relationsPath;
};

// What a sample gives to the empirical production-rate relations: x = (22Ne/21Ne)c with its 1σ,
// the chemistry class (empty: the one the relation set maps the profile to) and the correction of
// x for Na-made neon, by a given f_Na or one worked out from the composition. Nothing is
// evaluated without x.
struct RelationInputs
{
    std::optional<double> shieldingRatio;
    std::optional<double> shieldingRatioSigma;
    std::string chemistryClass;
    bool sodiumCorrection = false;
    std::optional<double> sodiumShare; // f_Na in [0, 1); implies the correction

    bool given() const { return shieldingRatio.has_value(); }
};

// What one sample gives: its composition, what was measured on it and its density. The batch
// tool and the module start every sample from an empty one, so that nothing of the window's own
// sample reaches theirs.
struct SampleInputs
{
    std::string profile;
    std::string isotopeA;
    std::string isotopeB;
    bool ratiometric = false;

    // The first measurement (its units default to the table units where they are used).
    TypedMeasurement measured;
    // Model uncertainty of the calculated rates, in percent; and of calculated ratios, whose
    // model errors largely cancel (without it a ratio carries no model term).
    std::optional<double> modelUncertaintyPercent;
    std::optional<double> modelUncertaintyRatioPercent;
    // One relative 1σ of every abundance (independent), in percent: the exposure age's σ then
    // holds the composition's part of the rate's σ. Absent when not given.
    std::optional<double> compositionSigmaPercent;
    // The exposure age: the isotope and its measured concentration (units ccSTP/g or atoms/g).
    std::string ageIsotope;
    TypedMeasurement concentration;
    // The second measurement: an isotope's rate, or a ratio when `secondIsotopeB` is given.
    std::string secondIsotopeA;
    std::string secondIsotopeB;
    TypedMeasurement second;
    // A radionuclide's measured activity ("dpm/kg", or "dpm/kg {element}"; no power of ten), and
    // the stable nuclide paired with it and its concentration (ccSTP/g or atoms/g). The isotopes
    // may belong to either database; a companion isotope whose name the first database also has
    // is named "{name} (companion)".
    std::string radionuclide;
    TypedMeasurement activity;
    std::string pairStable;
    TypedMeasurement pairConcentration;
    // A find's terrestrial age t and its 1σ (Ma): the pair age then takes A·e^(λt) at the fall.
    std::optional<double> pairTerrestrialAge;
    std::optional<double> pairTerrestrialAgeSigma;
    // Age concordance: the concentrations of 3He, 21Ne and 38Ar, in this order (absolute σ; the
    // units, ccSTP/g or atoms/g, shared).
    std::array<TypedMeasurement, 3> concordance;
    // The concentrations of 83Kr and 126Xe, in this order and in the concordance's units, whose
    // exposure ages the empirical relations give beside those of 3He, 21Ne and 38Ar.
    std::array<TypedMeasurement, 2> heavyNobleGases;
    RelationInputs relations;
    // The meteoroid's bulk density, g/cm³: absent unless a positive finite number. With it the
    // solution groups give masses, and the table the depths in g/cm² while that is asked for.
    std::optional<double> meteoroidDensity;
    bool depthsInGramsPerCm2 = false;
    // Measured noble gases before separation, which feed the inputs above that are not set
    // (feedRawGas); nothing given: none.
    deconvolution::RawGasInputs rawGas;
    // The window's measured value always holds a number: the separated ratio replaces it only
    // when asked.
    bool rawGasFeedsMeasured = false;
};

// Every value a calculation reads, taken from a settings record in one place: the data
// functions take these rather than the record.
struct CalculationInputs : SharedInputs, SampleInputs
{
    static CalculationInputs fromSettings(const Settings &settings);

    // The part a sample gives, to be replaced as a whole.
    SampleInputs &sample() { return *this; }

    // The table's power of ten as a factor: 1 without one (or with 0).
    bool scaledTable() const { return tableScaling && *tableScaling != 0.0; }
    double tableScale() const;
    // The units of the table's rate columns: "10^9*ccSTP/g/Ma" while scaled, the units otherwise.
    std::string scaledUnits() const;
};

// How often a record has been read into CalculationInputs and into a ResultFilter (the former's
// own read of its filter included) since the program started: a window reads its record once
// per handled change, and its tests check that by these counts.
struct RecordReads
{
    std::uint64_t inputs = 0;
    std::uint64_t filters = 0;
};
RecordReads recordReads();

} // namespace talveron
