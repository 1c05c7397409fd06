// talveron-batch: production rates for a whole suite of samples, from the command line.
#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/batch_version.h"
#include "batch/file_output_sink.h"
#include "batch/standard_output_sink.h"
#include "batch/suite_writer.h"
#include "data/exposure/meteoroid_mass.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using talveron::batch::BatchOptions;

// The directory of this executable: the window's base of relative database paths, and the tool
// is installed beside the window.
std::string programDirectory()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec).string() : self.parent_path().string();
}

// A finite number of at least 0, and at most `high` when given: CLI11's own range and sign checks
// let "nan" through.
CLI::Validator finiteNumber(std::optional<double> high = std::nullopt)
{
    const std::string wanted = high ? "a number from 0 to " + CLI::detail::to_string(*high)
                                    : std::string("a finite number of at least 0");
    return CLI::Validator(
        [high, wanted](std::string &text) -> std::string {
            double number = 0.0;
            const bool fits = CLI::detail::lexical_cast(text, number) && std::isfinite(number)
                && number >= 0.0 && (!high || number <= *high);
            return fits ? std::string() : wanted + " is needed, not " + text;
        },
        high ? "FLOAT in [0 - " + CLI::detail::to_string(*high) + "]" : std::string("NONNEGATIVE"));
}

// A density as the window's field takes it: more than 0 and at most the densest meteoroid.
// The ages --suite takes, by name.
std::vector<std::string> suiteNames()
{
    std::vector<std::string> names;
    for (const talveron::batch::SuiteQuantity &quantity : talveron::batch::suiteQuantities())
        names.push_back(quantity.name);
    return names;
}

CLI::Validator densityNumber()
{
    const std::string wanted = "a density of more than 0 and at most "
        + CLI::detail::to_string(talveron::kMaximumMeteoroidDensity) + " g/cm3";
    return CLI::Validator(
        [wanted](std::string &text) -> std::string {
            double number = 0.0;
            const bool fits = CLI::detail::lexical_cast(text, number)
                && talveron::usableDensity(number).has_value();
            return fits ? std::string() : wanted + " is needed, not " + text;
        },
        "FLOAT in (0 - " + CLI::detail::to_string(talveron::kMaximumMeteoroidDensity) + "]");
}

// Standard output, or a file that is replaced once the output is whole; null (the reason printed)
// when the file's place cannot be written, which is known before any work.
std::unique_ptr<talveron::batch::OutputSink> openOutput(const std::string &path)
{
    if (path.empty())
        return std::make_unique<talveron::batch::StandardOutputSink>();
    auto file = std::make_unique<talveron::batch::FileOutputSink>(path);
    if (file->ready())
        return file;
    std::cerr << "talveron-batch: cannot write '" << path << "': " << file->error() << '\n';
    return nullptr;
}

const char *const kFooter = R"(
Samples file: CSV with a header row naming its columns, one sample per line:
  sample     sample name (required)
  quantity   the measured isotope, such as 21Ne, or a ratio, such as 22Ne/21Ne (required)
  value      the measured value (required)
  power      its power of ten, a whole number (default 0; 0 for a ratio)
  units      units of an absolute value (default: the table units)
  profile    a profile of the repository, or instead
  Mg,Si,...  one column per element of the database: abundance in weight %
Optional uncertainty and exposure-age columns (blank: not given):
  sigma, sigma_percent   1σ of the value (its units and power of ten, or %)
  model_uncertainty_percent      uncertainty of the calculated rates, %
  model_uncertainty_ratio_percent  uncertainty of calculated ratios, % (none when blank)
  age_isotope, concentration     measured concentration of a noble gas
  concentration_power    its power of ten (default 0)
  concentration_units    ccSTP/g (default) or atoms/g
  concentration_sigma, concentration_sigma_percent   its 1σ
  composition_sigma_percent  1σ of every abundance, % (enters the age's σ)
Optional second measurement that the rows must fit too (blank: not given):
  second_quantity, second_value  an isotope or a ratio, and its measured value
  second_power, second_units     its power of ten (default 0) and units
  second_sigma, second_sigma_percent   its 1σ
Optional radionuclide and pair columns (blank: not given):
  radionuclide, activity  a radionuclide of either database and its activity
  activity_units         dpm/kg (default) or dpm/kg of an element, e.g. dpm/kg Fe
  activity_sigma, activity_sigma_percent   its 1σ
  pair_stable, pair_concentration   a stable noble gas and its concentration
  pair_concentration_power, pair_concentration_units   (default 0, ccSTP/g)
  pair_concentration_sigma, pair_concentration_sigma_percent   its 1σ
  pair_terrestrial_age, pair_terrestrial_age_sigma   a find's terrestrial age, Ma
Optional age-concordance columns (blank: not given):
  conc_3He, conc_21Ne, conc_38Ar   measured concentrations, e.g. 1.4e-7
  conc_3He_sigma, conc_21Ne_sigma, conc_38Ar_sigma   their absolute 1σ
  conc_units   ccSTP/g (default) or atoms/g
Optional empirical-rate columns, with --relations (blank: not given):
  shielding_ratio, shielding_ratio_sigma   x = (22Ne/21Ne)c and its 1σ
  class      the chemistry class (L, H, CM, ...; default: the set's class of
             the profile)
  sodium_correction   yes: correct x for Na-made neon, f_Na from the
             composition and the database's 21Ne rates
  sodium_share   f_Na given (0 to below 1), correcting x by it
  conc_83Kr, conc_126Xe   measured concentrations, beside conc_3He, ...
  conc_83Kr_sigma, conc_126Xe_sigma   their absolute 1σ
Optional size (blank: not given):
  density    the meteoroid's bulk density, g/cm³ (ordinary chondrites 3.4-3.5)
Optional measured noble gases, separated into trapped and cosmogenic parts
(amounts in conc_units; ratios as atom ratios; each _sigma its absolute 1σ):
  ne22, ne20_22, ne21_22 (+ _sigma)   22Ne and the measured 20Ne/22Ne, 21Ne/22Ne
  ne_correlation         correlation of the two neon ratios' errors (default 0)
  trapped_ne             the trapped neon's end-member id (air, solar_wind, q, ne_hl)
  cosmogenic_ne20_22     the assumed (20Ne/22Ne)c (default: the library's)
  ar38, ar36_38 (+ _sigma), trapped_ar, cosmogenic_ar36_38   the same for argon
  he3, he4 (+ _sigma), trapped_he   3He and 4He; trapped helium (default none)
  The separated values fill what the line leaves blank: value and second_value
  of a 22Ne/21Ne or 21Ne/22Ne quantity, the concentration of age_isotope 3He,
  21Ne or 38Ar, conc_3He, conc_21Ne, conc_38Ar when two or more are had, and
  with --relations shielding_ratio (and its sigma) by (22Ne/21Ne)c.
Blank lines and lines starting with # are skipped.

Output: a provenance header of # lines, then one line per sample with the
best-fitting row (smallest |% difference|), the number of rows within
--max-percent and the radii and depths they span; with --all-rows every row of
every sample, as the window's "Copy entire table" gives it. With uncertainty
or age inputs the summary adds the rows within --max-sigma and the range of
exposure ages T = C / P (Ma) over the rows that fit. With a second measurement
it adds the rows that fit both measurements and the radii and depths they span.
With a density (column or --density) it adds the pre-atmospheric masses
m = 4/3·π·R³·ρ (kg) of the smallest and largest radius that fit.
In such runs --all-rows ends with a Solution column: the solution group of each
row that fits, empty for the others. The header names each profile used with
its composition (weight %).
With an activity it adds the terrestrial and short-exposure ages at the best
row with their σ and the terrestrial ages' range over the rows that fit (after
the sample's exposure age when it has a concentration or a pair, else assuming
saturation at fall); with a pair, the pair age likewise (assuming a fall).
With --relations and a shielding_ratio it adds, per nuclide of the set, the
empirical rate P(x, class) ± σ (in the set's units, named in the header) and
the exposure age T = C / P ± σ (Ma) from the conc_ columns, the ages'
concordance, the Bern-plot line's (3He/21Ne)c at x and the grid's 21Ne rate
at the rows that fit beside the relation's.
With measured noble gases it adds the separated values and their σ (f22,
(22Ne/21Ne)c, 21Ne_c, 22Ne_c, 20Ne_t, f38, 38Ar_c, 36Ar_c, 3He_c), the inputs
they filled, a refusal (a point outside the mixing triangle) and the flags;
the header names the end-member file with its SHA-256 and every pick.

Exit status: 0 success, 1 a file could not be read or written, 2 bad input
(a bad sample line is reported as FILE:LINE:COLUMN and skipped; see --strict).)";

} // namespace

namespace {

// The files it reads and writes.
void addFileOptions(CLI::App &app, BatchOptions &options)
{
    app.add_option("samples", options.samplesPath, "CSV of samples ('-' reads standard input)")
        ->required()
        ->option_text("FILE");
    app.add_option("-o,--output", options.outputPath, "write the results to FILE, not stdout")
        ->option_text("FILE");
    app.add_option("--settings", options.settingsPath,
           "take database, repository, units and correction from a settings.json")
        ->option_text("FILE");
    app.add_option("--database", options.databasePath, "production-rate database (JSON)")
        ->option_text("FILE");
    app.add_option("--companion-database", options.companionDatabasePath,
           "a second production-rate database on the same grid (radionuclides beside noble "
           "gases, say): its isotopes can be measured and paired")
        ->option_text("FILE");
    app.add_option("--relations", options.relationsPath,
           "a relation set of empirical production rates from (22Ne/21Ne)c (JSON): samples with "
           "a shielding_ratio get P and T per nuclide")
        ->option_text("FILE");
    app.add_option("--end-members", options.endMembersPath,
           "end-member library (JSON) for separating measured noble gases (default: the "
           "shipped end_members.json)")
        ->option_text("FILE");
    app.add_option("--profiles", options.profilesPath, "composition profile repository (JSON)")
        ->option_text("FILE");
}

// What the calculation and the fit are given.
void addCalculationOptions(CLI::App &app, BatchOptions &options)
{
    app.add_option("--table-units", options.tableUnits,
           "units of the calculated rates: ccSTP/g/Ma, atoms/g/yr or dpm/kg")
        ->option_text("UNITS");
    app.add_option(
           "--table-scaling", options.tableScaling, "power of ten of the rate columns (default 9)")
        ->check(CLI::IsMember({ -12, -9, -6, -3, 0, 3, 6, 9, 12 }));
    app.add_option("--correction-factor", options.correctionFactor,
           "multiply the calculated rate or ratio by this factor (0 to 1, as in the window)")
        ->check(finiteNumber(1.0));
    app.add_option("--max-percent", options.maxPercent,
           "rows within this |% difference| count as fitting (default 10)")
        ->check(finiteNumber());
    app.add_option("--model-uncertainty", options.modelUncertainty,
           "model uncertainty of the calculated rates in %, for samples without their own")
        ->check(finiteNumber())
        ->option_text("PERCENT");
    app.add_option("--model-uncertainty-ratio", options.modelUncertaintyRatio,
           "model uncertainty of calculated ratios in %, for samples without their own; "
           "without it ratios carry no model term")
        ->check(finiteNumber())
        ->option_text("PERCENT");
    app.add_option("--max-sigma", options.maxSigma,
           "rows within this |Δ|/σ count as fitting when a σ is known (default 2)")
        ->check(finiteNumber())
        ->option_text("K");
    app.add_option("--density", options.density,
           "meteoroid bulk density in g/cm3, for samples without their own: the summary and "
           "--groups give the masses of the radii that fit")
        ->check(densityNumber())
        ->option_text("G_CM3");
    app.add_flag("--sigma-kinds", options.sigmaKinds,
        "with a model uncertainty, give each age its internal sigma (the measured values' "
        "alone) and its external sigma (adding the model uncertainty) as <age>_sigma_int and "
        "<age>_sigma_ext fields, and the internal sigma as columns of --all-rows");
}

// What is written, and how the samples are worked out.
void addOutputOptions(CLI::App &app, BatchOptions &options)
{
    app.add_option("--suite", options.suite,
           "after the samples, the statistics of their ages of this name at each best row, "
           "weighted by the internal sigma: weighted mean with its sigma and external sigma, "
           "MSWD and p-value, overdispersion, outliers (one of: "
               + talveron::batch::suiteQuantityNames() + ")")
        ->check(CLI::IsMember(suiteNames()))
        ->option_text("AGE");
    app.add_option("--suite-output", options.suiteOutputPath,
           "write the suite's statistics into FILE instead of after the samples")
        ->option_text("FILE");
    app.add_option("--suite-plot", options.suitePlotPath,
           "draw the suite's ages as an SVG figure of one journal column (84 x 60 mm): their "
           "adaptive kernel density estimate, a histogram and a rug")
        ->needs("--suite")
        ->option_text("FILE");
    app.add_option("--suite-outlier-sigmas", options.suiteOutlierSigmas,
           "an age further than K sigma from the weighted mean is an outlier (default 2)")
        ->check(finiteNumber())
        ->option_text("K");
    CLI::Option *monteCarlo = app.add_option("--monte-carlo", options.monteCarlo,
                                     "draw each sample's measured values and a model scale N "
                                     "times: the median, 16/84 and 2.5/97.5 percentiles of each "
                                     "age with their Monte Carlo standard errors, and how often "
                                     "each solution group holds the best row")
                                  ->check(CLI::PositiveNumber)
                                  ->option_text("N");
    app.add_option("--seed", options.seed,
           "seed of the Monte Carlo draws (default 1); the same seed gives the same numbers on "
           "any machine and any --jobs")
        ->option_text("S");
    CLI::Option *allRows
        = app.add_flag("--all-rows", options.allRows, "write every row of every sample");
    CLI::Option *groups = app.add_flag("--groups", options.groups,
                                 "write one line per solution group of each sample (the rows that "
                                 "fit, connected on "
                                 "the radius x depth grid) instead of the summary")
                              ->excludes(allRows);
    monteCarlo->excludes(allRows)->excludes(groups);
    app.add_flag("--no-header", options.noHeader, "leave out the provenance header");
    app.add_flag("--strict", options.strict, "stop at the first bad sample line");
    app.add_option("-j,--jobs", options.jobs,
           "work out the samples on N threads (default: one per processor; --all-rows uses "
           "one); the output is the same for any N")
        ->check(CLI::PositiveNumber)
        ->option_text("N");
}

} // namespace

int main(int argc, char **argv)
{
    BatchOptions options;
    CLI::App app {
        "Production rates of cosmogenic isotopes for a suite of samples: which meteoroid "
        "radius and sample depth fit each measurement.",
        "talveron-batch"
    };
    app.set_version_flag("--version", talveron::batch::versionText());
    app.footer(kFooter);
    addFileOptions(app, options);
    addCalculationOptions(app, options);
    addOutputOptions(app, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        const int code = app.exit(error);
        return code == 0 ? talveron::batch::kExitOk : talveron::batch::kExitBadInput;
    }

    std::unique_ptr<talveron::batch::OutputSink> output = openOutput(options.outputPath);
    if (!output)
        return talveron::batch::kExitFailed;
    talveron::batch::BatchRun run(options, programDirectory(), std::cerr, ::isatty(STDERR_FILENO));
    const int code = run.run(*output);
    if (!run.outputComplete() && !options.outputPath.empty())
        return code; // the old file stays as it was
    if (const std::optional<std::string> error = output->finish()) {
        std::cerr << "talveron-batch: cannot write "
                  << (options.outputPath.empty() ? std::string("the output")
                                                 : "'" + options.outputPath + "': " + *error)
                  << '\n';
        return talveron::batch::kExitFailed;
    }
    return code;
}
