#pragma once

#include "batch/batch_options.h"
#include "batch/sample_reader.h"
#include "batch/summary_writer.h"
#include "data/calculation/calculation_inputs.h"
#include "pipeline/calculation_pipeline.h"
#include "settings/settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// The steps that set up a run before its first sample, shared by the tool and by the Python
// module so that both calculate from the same inputs and say the same things when they cannot.

// Receives one message of a step that failed (without the program's name).
using Complaint = std::function<void(const std::string &)>;

// Without --max-percent or a percent filter in the settings, rows within 10 % count as fitting.
constexpr double kDefaultMaxPercent = 10.0;
// Without --max-sigma, rows within 2 σ count as fitting.
constexpr double kDefaultMaxSigma = 2.0;

// Puts the options given on the command line over `settings` (paths taken from the working
// directory); the problems of the values that result, each naming its key.
std::vector<std::string> applyOptions(const BatchOptions &options, Settings &settings);

// Loads the repository that the settings name, if any, into `pipeline`; kExitOk or the exit code
// after complaining (a failed read has printed its reason through the pipeline).
int loadRunProfiles(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain);
// Loads the settings' database into `pipeline`, recording its type in the settings.
int loadRunDatabase(Settings &settings, CalculationPipeline &pipeline, const Complaint &complain);
// Loads the settings' companion database, if any, and pairs it with the database's grid; a
// companion that cannot be used ends the run.
int loadRunCompanion(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain);
// Loads the settings' relation set, if any; one that cannot be used ends the run.
int loadRunRelations(
    const Settings &settings, CalculationPipeline &pipeline, const Complaint &complain);
// Table units that the database's type does not offer become its first, as in the window; units
// asked for (`asked`) must fit, though.
int fitTableUnits(
    Settings &settings, const std::optional<std::string> &asked, const Complaint &complain);

// The inputs every sample starts from: what the run's settings share, with none of a window's
// own sample, and the model uncertainties (of rates, of ratios) and the density of the command
// line.
CalculationInputs runInputs(const Settings &settings, std::optional<double> modelUncertainty,
    std::optional<double> modelUncertaintyRatio = std::nullopt,
    std::optional<double> density = std::nullopt);
// What a sample line may name with this pipeline and these inputs.
SampleVocabulary sampleVocabulary(
    const CalculationInputs &inputs, const CalculationPipeline &pipeline);
// The percent limit of a run: the one asked for, else the settings' filter, else the default.
double runMaxPercent(std::optional<double> asked, const CalculationInputs &inputs);
// The units of the grid of the inputs' reference isotope, as a summary line names them.
SummaryWriter::GridUnits gridUnits(
    const CalculationPipeline &pipeline, const CalculationInputs &inputs);
// Rows fit by the run's limits (K, the percent limit), not by the window's filters.
void setRunLimits(CalculationInputs &inputs, std::optional<double> maxSigma, double maxPercent);

} // namespace talveron::batch
