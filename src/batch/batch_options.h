#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace talveron::batch {

// Exit status of the tool.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1, // a file could not be read or the output not written
    kExitBadInput = 2, // malformed input: options, settings, database content or sample lines
};

// The command line, parsed. Options given here take precedence over the settings file.
struct BatchOptions
{
    std::string samplesPath; // "-" reads standard input
    std::string outputPath; // empty: standard output
    std::string settingsPath; // a settings.json; empty: the default settings
    std::string databasePath; // relative to the working directory
    std::string profilesPath; // relative to the working directory
    std::string companionDatabasePath; // a second database beside the first; relative likewise
    std::string relationsPath; // a relation set of empirical production rates; relative likewise
    std::string endMembersPath; // the end-member library; empty: the shipped one
    std::optional<std::string> tableUnits;
    std::optional<int> tableScaling;
    std::optional<double> correctionFactor; // given: the factor is applied
    std::optional<double> maxPercent;
    std::optional<double> modelUncertainty; // % for samples without their own
    std::optional<double> modelUncertaintyRatio; // % of calculated ratios, likewise
    std::optional<double> maxSigma; // rows within this |Δ|/σ count as fitting
    std::optional<double> density; // g/cm³ of samples without their own: masses in the summary
    bool allRows = false;
    // Each age's internal and external σ, for samples with a model uncertainty.
    bool sigmaKinds = false;
    // The statistics of the samples' ages of this name (suiteQuantities()), written after the
    // samples or into `suiteOutputPath`; an age is an outlier beyond `suiteOutlierSigmas` σ.
    std::string suite;
    std::string suiteOutputPath;
    double suiteOutlierSigmas = 2.0;
    // The suite's age distribution as an SVG figure.
    std::string suitePlotPath;
    // Monte Carlo draws per sample (0: none), from generators seeded by `seed`.
    std::size_t monteCarlo = 0;
    std::uint64_t seed = 1;
    bool groups = false; // one line per solution group instead of the summary
    bool noHeader = false;
    bool strict = false;
    // Threads that work out the samples; 0: one per processor. The output is the same for any
    // number.
    unsigned jobs = 0;
};

} // namespace talveron::batch
