#pragma once

// The name of every field of the settings record, written out here once. The first twenty are
// the record's own fields, in file order; the rest belong to the optional inputs and filters and
// are written only once the user sets them (null and "" count as not given).
namespace talveron::keys {

constexpr const char *kVersion = "version";
constexpr const char *kProfilePath = "profilePath";
constexpr const char *kProfile = "profile";
constexpr const char *kDatabasePath = "databasePath";
constexpr const char *kDatabaseType = "databaseType";
constexpr const char *kTableUnits = "tableUnits";
constexpr const char *kTableScaling = "tableScaling";
constexpr const char *kIsotopeA = "isotopeA";
constexpr const char *kFlagRatiometric = "flagRatiometric";
constexpr const char *kIsotopeB = "isotopeB";
constexpr const char *kApplyCorrectionFactor = "applyCorrectionFactor";
constexpr const char *kCorrectionFactor = "correctionFactor";
constexpr const char *kMeasuredValue = "myProductionRate_value";
constexpr const char *kMeasuredScaling = "myProductionRate_scaling";
constexpr const char *kMeasuredUnits = "myProductionRate_units";
constexpr const char *kMinimumRadius = "filter_minimumRadius";
constexpr const char *kMaximumRadius = "filter_maximumRadius";
constexpr const char *kMaximumPercent = "filter_maximumPercent";
constexpr const char *kColormap = "myColormap";
constexpr const char *kInvertColormap = "invertColormap";

// Uncertainties and the exposure age.
constexpr const char *kMeasuredSigma = "myProductionRate_sigma";
constexpr const char *kMeasuredSigmaIsPercent = "myProductionRate_sigmaIsPercent";
constexpr const char *kModelUncertaintyPercent = "modelUncertaintyPercent";
constexpr const char *kModelUncertaintyRatioPercent = "modelUncertaintyRatioPercent";
constexpr const char *kAgeIsotope = "exposureAge_isotope";
constexpr const char *kConcentrationValue = "exposureAge_concentration_value";
constexpr const char *kConcentrationScaling = "exposureAge_concentration_scaling";
constexpr const char *kConcentrationUnits = "exposureAge_concentration_units";
constexpr const char *kConcentrationSigma = "exposureAge_concentration_sigma";
constexpr const char *kConcentrationSigmaIsPercent = "exposureAge_concentration_sigmaIsPercent";
constexpr const char *kMaximumSigma = "filter_maximumSigma";

// The second measurement, fitted together with the first.
constexpr const char *kSecondIsotopeA = "mySecondMeasurement_isotopeA";
constexpr const char *kSecondIsotopeB = "mySecondMeasurement_isotopeB";
constexpr const char *kSecondValue = "mySecondMeasurement_value";
constexpr const char *kSecondScaling = "mySecondMeasurement_scaling";
constexpr const char *kSecondUnits = "mySecondMeasurement_units";
constexpr const char *kSecondSigma = "mySecondMeasurement_sigma";
constexpr const char *kSecondSigmaIsPercent = "mySecondMeasurement_sigmaIsPercent";
// The window's check box that hides the rows that do not fit both.
constexpr const char *kOnlyJointFit = "filter_onlyJointFit";

// The companion database and the radionuclide inputs: a measured activity, and the stable
// nuclide of a radionuclide/stable pair with its concentration.
constexpr const char *kCompanionDatabasePath = "companionDatabasePath";
constexpr const char *kRadionuclideIsotope = "radionuclide_isotope";
constexpr const char *kActivityValue = "radionuclide_activity_value";
constexpr const char *kActivityUnits = "radionuclide_activity_units";
constexpr const char *kActivitySigma = "radionuclide_activity_sigma";
constexpr const char *kActivitySigmaIsPercent = "radionuclide_activity_sigmaIsPercent";
constexpr const char *kPairStableIsotope = "pair_stableIsotope";
constexpr const char *kPairConcentrationValue = "pair_concentration_value";
constexpr const char *kPairConcentrationScaling = "pair_concentration_scaling";
constexpr const char *kPairConcentrationUnits = "pair_concentration_units";
constexpr const char *kPairConcentrationSigma = "pair_concentration_sigma";
constexpr const char *kPairConcentrationSigmaIsPercent = "pair_concentration_sigmaIsPercent";
// A find's terrestrial age (Ma) and its 1σ, by which the pair age takes the activity at the fall.
constexpr const char *kPairTerrestrialAge = "pair_terrestrialAge_value";
constexpr const char *kPairTerrestrialAgeSigma = "pair_terrestrialAge_sigma";
// Age concordance: measured concentrations of 3He, 21Ne and 38Ar (value, power of ten, absolute
// 1σ in the same power) in one unit.
constexpr const char *kConcordance3HeValue = "ageConcordance_3He_value";
constexpr const char *kConcordance3HeScaling = "ageConcordance_3He_scaling";
constexpr const char *kConcordance3HeSigma = "ageConcordance_3He_sigma";
constexpr const char *kConcordance21NeValue = "ageConcordance_21Ne_value";
constexpr const char *kConcordance21NeScaling = "ageConcordance_21Ne_scaling";
constexpr const char *kConcordance21NeSigma = "ageConcordance_21Ne_sigma";
constexpr const char *kConcordance38ArValue = "ageConcordance_38Ar_value";
constexpr const char *kConcordance38ArScaling = "ageConcordance_38Ar_scaling";
constexpr const char *kConcordance38ArSigma = "ageConcordance_38Ar_sigma";
constexpr const char *kConcordanceUnits = "ageConcordance_units";
// The heavier noble gases whose exposure ages the empirical relations give, in the same units.
constexpr const char *kConcordance83KrValue = "ageConcordance_83Kr_value";
constexpr const char *kConcordance83KrScaling = "ageConcordance_83Kr_scaling";
constexpr const char *kConcordance83KrSigma = "ageConcordance_83Kr_sigma";
constexpr const char *kConcordance126XeValue = "ageConcordance_126Xe_value";
constexpr const char *kConcordance126XeScaling = "ageConcordance_126Xe_scaling";
constexpr const char *kConcordance126XeSigma = "ageConcordance_126Xe_sigma";

// Empirical production rates: a relation-set file, the shielding indicator (22Ne/21Ne)c with its
// 1σ, the chemistry class (empty: the profile's), and the correction of x for Na-made neon.
constexpr const char *kRelationsPath = "relationsPath";
constexpr const char *kShieldingRatioValue = "shieldingRatio_value";
constexpr const char *kShieldingRatioSigma = "shieldingRatio_sigma";
constexpr const char *kRelationClass = "relationClass";
constexpr const char *kSodiumCorrection = "relationSodiumCorrection";
// f_Na given rather than worked out from the composition.
constexpr const char *kSodiumShare = "relationSodiumShare";

// Whether a table export begins with the inputs as "#" lines (true unless unticked).
constexpr const char *kExportIncludeInputs = "export_includeInputs";

// The meteoroid's bulk density in g/cm³, which gives each radius its pre-atmospheric mass, and
// whether the table then gives the depths in g/cm² too.
constexpr const char *kMeteoroidDensity = "meteoroidDensity";
constexpr const char *kDepthsInGramsPerCm2 = "depthsInGramsPerCm2";

// Whether each age shows its internal σ (the measured values' alone) beside the external σ it
// always has, once a model uncertainty is set; written only once ticked.
constexpr const char *kShowSigmaKinds = "uncertainty_showSigmaKinds";
// One relative 1σ of every abundance of the composition, in %: it enters the exposure age's σ.
constexpr const char *kCompositionSigmaPercent = "uncertainty_compositionSigmaPercent";
// Measured noble gases before separation, by the samples file's column names: amounts in the
// concordance's units, ratios as atom ratios, the end-members by id. Written once set.
constexpr const char *kRawGasNe22 = "rawGas_ne22";
constexpr const char *kRawGasNe22Sigma = "rawGas_ne22_sigma";
constexpr const char *kRawGasNe20Ne22 = "rawGas_ne20_22";
constexpr const char *kRawGasNe20Ne22Sigma = "rawGas_ne20_22_sigma";
constexpr const char *kRawGasNe21Ne22 = "rawGas_ne21_22";
constexpr const char *kRawGasNe21Ne22Sigma = "rawGas_ne21_22_sigma";
constexpr const char *kRawGasNeCorrelation = "rawGas_ne_correlation";
constexpr const char *kRawGasTrappedNe = "rawGas_trapped_ne";
constexpr const char *kRawGasCosmogenicNe20Ne22 = "rawGas_cosmogenic_ne20_22";
constexpr const char *kRawGasAr38 = "rawGas_ar38";
constexpr const char *kRawGasAr38Sigma = "rawGas_ar38_sigma";
constexpr const char *kRawGasAr36Ar38 = "rawGas_ar36_38";
constexpr const char *kRawGasAr36Ar38Sigma = "rawGas_ar36_38_sigma";
constexpr const char *kRawGasTrappedAr = "rawGas_trapped_ar";
constexpr const char *kRawGasCosmogenicAr36Ar38 = "rawGas_cosmogenic_ar36_38";
constexpr const char *kRawGasHe3 = "rawGas_he3";
constexpr const char *kRawGasHe3Sigma = "rawGas_he3_sigma";
constexpr const char *kRawGasHe4 = "rawGas_he4";
constexpr const char *kRawGasHe4Sigma = "rawGas_he4_sigma";
constexpr const char *kRawGasTrappedHe = "rawGas_trapped_he";
// Whether the separated (22Ne/21Ne)c replaces the measured value the window always holds.
constexpr const char *kRawGasFeedsMeasured = "rawGas_feedsMeasured";

} // namespace talveron::keys
