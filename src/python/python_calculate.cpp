#include "python/python_calculate.h"

#include "batch/batch_options.h"
#include "batch/raw_gas_fields.h"
#include "batch/run_setup.h"
#include "batch/sample_draws.h"
#include "batch/sample_evaluator.h"
#include "python/python_conversions.h"
#include "python/python_gas.h"
#include "python/python_keyword_fields.h"
#include "python/python_measurement.h"
#include "python/python_profiles.h"
#include "python/python_relations.h"
#include "settings/settings_keys.h"

#include <pybind11/stl.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace py = pybind11;

namespace talveron::python {

namespace {

// The shortest text that reads back to the same number.
std::string shortestText(double number)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, written.ptr);
}

// A finite number of at least 0, as the tool's options take it.
std::optional<double> nonNegativeOption(const std::optional<double> &value, const char *argument)
{
    if (value && !(std::isfinite(*value) && *value >= 0.0))
        raise(g_exceptions.inputError,
            std::string(argument) + ": a finite number of at least 0 is needed, not "
                + shortestText(*value),
            argument);
    return value;
}

} // namespace

// The companion_database keyword: a Database or a path (text or os.PathLike), as the path the
// tool's --companion-database takes; absent for None.
std::optional<std::string> companionPathOf(const py::object &companion)
{
    if (companion.is_none())
        return std::nullopt;
    if (py::isinstance<DatabaseHandle>(companion))
        return companion.cast<const DatabaseHandle &>().path();
    return pathArgument(companion, "companion_database");
}

std::optional<std::string> relationsPathOf(const py::object &relations)
{
    if (relations.is_none())
        return std::nullopt;
    if (py::isinstance<RelationsHandle>(relations))
        return relations.cast<const RelationsHandle &>().path;
    return pathArgument(relations, "relations");
}

// Sets up (or reuses) the evaluation of `options` on `database`; the GIL need not be held.
std::variant<DatabaseHandle::Evaluation *, Failure> evaluationFor(
    DatabaseHandle &database, const CalculationOptions &options, const ProfilesSnapshot &profiles)
{
    std::unique_ptr<DatabaseHandle::Evaluation> &held = database.evaluation();
    const EvaluationKey key { options, profiles };
    if (held && held->key == key)
        return held.get();
    held.reset();

    Settings settings = database.settings();
    batch::BatchOptions batchOptions;
    batchOptions.tableUnits = options.tableUnits;
    batchOptions.tableScaling = options.tableScaling;
    batchOptions.correctionFactor = options.correctionFactor;
    if (options.companionPath)
        batchOptions.companionDatabasePath = *options.companionPath;
    if (options.relationsPath)
        batchOptions.relationsPath = *options.relationsPath;
    const std::vector<std::string> problems = batch::applyOptions(batchOptions, settings);
    if (!problems.empty()) {
        const bool scaling = problems.front().find(keys::kTableScaling) != std::string::npos;
        return Failure { g_exceptions.inputError, problems.front(),
            scaling ? "table_scaling" : "correction_factor" };
    }
    auto evaluation = std::make_unique<DatabaseHandle::Evaluation>();
    evaluation->pipeline.emplace(database.pipeline());
    if (options.companionPath) {
        // Read as the tool reads it, with the lines it prints: the pipeline reports through the
        // database's messages.
        const Messages &reported = database.messages();
        reported.lines->clear();
        const int code
            = batch::loadRunCompanion(settings, *evaluation->pipeline, reported.complaint());
        if (code != batch::kExitOk)
            return Failure { code == batch::kExitFailed ? g_exceptions.fileError
                                                        : g_exceptions.inputError,
                reported.joined(), "companion_database" };
    }
    if (options.relationsPath) {
        const Messages &reported = database.messages();
        reported.lines->clear();
        const int code
            = batch::loadRunRelations(settings, *evaluation->pipeline, reported.complaint());
        if (code != batch::kExitOk)
            return Failure { code == batch::kExitFailed ? g_exceptions.fileError
                                                        : g_exceptions.inputError,
                reported.joined(), "relations" };
    }
    const Messages messages;
    if (batch::fitTableUnits(settings, options.tableUnits, messages.complaint()) != batch::kExitOk)
        return Failure { g_exceptions.inputError, messages.joined(), "table_units" };

    evaluation->key = key;
    evaluation->inputs = batch::runInputs(settings, std::nullopt);
    evaluation->inputs.sigmaKinds = options.sigmaKinds;
    evaluation->maxPercent = batch::runMaxPercent(options.maxPercent, evaluation->inputs);
    batch::setRunLimits(evaluation->inputs, options.maxSigma, evaluation->maxPercent);
    if (profiles)
        evaluation->pipeline->setProfiles(*profiles);
    batch::SampleVocabulary vocabulary
        = batch::sampleVocabulary(evaluation->inputs, *evaluation->pipeline);
    if (options.rawGas || options.endMembersAsked) {
        const batch::RunEndMembers ends
            = loadEndMembers({ options.endMembersPath, options.endMembersAsked });
        if (!ends.library && options.endMembersAsked)
            return Failure { g_exceptions.inputError, "end_members: " + ends.error, "end_members" };
        vocabulary.endMembers = ends.library;
        vocabulary.endMembersError = ends.error + " (give one with end_members=)";
    }
    evaluation->checker.emplace("calculate()", std::move(vocabulary));
    evaluation->evaluator.emplace(*evaluation->pipeline, evaluation->inputs, options.allIsotopes);
    held = std::move(evaluation);
    return held.get();
}

namespace {

// One sample through the reader and the evaluator, as talveron-batch works out a line.
std::variant<Result, Failure> evaluate(DatabaseHandle::Evaluation &evaluation,
    const KeywordFields &fields, const CalculationOptions &options, bool exposure)
{
    Result result;
    const std::optional<batch::InputError> rejected
        = evaluation.checker->checkNamed(fields.names, fields.values, result.sample);
    if (rejected) {
        const batch::InputError &error = *rejected;
        const std::size_t column = error.column;
        // Only the composition's columns can be missing: the others are always given. A line
        // too long for the reader is the fault of its longest field, not of the first.
        const std::string argument = error.message == kLineTooLong ? fields.longestArgument()
            : column >= 1 && column <= fields.arguments.size()     ? fields.arguments[column - 1]
                                                                   : std::string("composition");
        return Failure { g_exceptions.inputError, argument + ": " + error.message, argument };
    }
    batch::SampleEvaluator &evaluator = *evaluation.evaluator;
    result.inputs = evaluator.inputsFor(result.sample);
    std::optional<AssembledResults> results = evaluator.evaluate(result.sample, result.inputs);
    if (!results)
        return Failure { g_exceptions.error, "the database cannot give results for this sample",
            std::nullopt };
    if (batch::SampleEvaluator::agesOutOfRange(result.sample, *results))
        return Failure { g_exceptions.inputError,
            "concentration: the concentration gives exposure ages beyond the range of numbers",
            "concentration" };
    if (const std::optional<Slot> concordance
        = batch::SampleEvaluator::concordanceOutOfRange(result.sample, *results)) {
        const std::string argument = measurementSlot(*concordance).python.value;
        return Failure { g_exceptions.inputError,
            argument + ": the concentration gives exposure ages beyond the range of numbers",
            argument };
    }
    result.results = std::move(*results);
    result.warnings = evaluator.warnings(result.sample, result.inputs);
    result.gridUnits = batch::gridUnits(*evaluation.pipeline, result.inputs);
    result.maxPercent = evaluation.maxPercent;
    if (exposure || options.maxSigma)
        result.summarySigma = options.maxSigma.value_or(batch::kDefaultMaxSigma);
    result.jointFit = options.jointFit;
    result.masses = result.sample.inputs.meteoroidDensity.has_value();
    result.concordance = options.concordance;
    result.empirical = evaluator.empirical(result.sample, result.inputs, result.results);
    if (evaluation.pipeline->relations() && result.sample.inputs.relations.given())
        result.relationFields = std::make_shared<const batch::RelationSummaryFields>(
            *evaluation.pipeline->relations());
    if (result.sample.rawGas) {
        // What the separation fed asks for the summary's fields, as in a file.
        result.concordance = result.concordance || result.sample.concordanceCount() >= 2;
        if (result.sample.hasExposureInputs() && !result.summarySigma)
            result.summarySigma = options.maxSigma.value_or(batch::kDefaultMaxSigma);
    }
    return result;
}

// The sample's name, its measured quantity with its value, power of ten and units, and its
// composition (a profile or abundances), in the samples file's order; the measured keywords (which
// point into `measuredParts`, the keywords and `none`), whose σ comes later there. With raw gas
// (`gasGiven`) the value may be left to its separation.
MeasurementKeywords addSampleFields(KeywordFields &fields, const py::object &composition,
    const std::string &quantity, const py::object &measured, const std::optional<std::string> &name,
    SlotKeywords &slots, std::array<py::object, 5> &measuredParts, const py::object &none,
    bool gasGiven)
{
    const bool isProfile = py::isinstance<py::str>(composition);
    const std::string profile = isProfile ? composition.cast<std::string>() : std::string();
    fields.add("sample", name ? *name : isProfile ? profile : std::string("sample"), "name");
    const MeasurementSlot &measuredSlot = measurementSlot(Slot::Measured);
    fields.add(measuredSlot.csv.isotope, quantity, measuredSlot.python.isotope);
    const MeasurementKeywords given
        = takeApart(Slot::Measured, slots.of(Slot::Measured, &measured, &none), measuredParts);
    const std::optional<std::string> value = fieldText(*given.value, measuredSlot.python.value);
    if (!value && !gasGiven)
        raise(g_exceptions.inputError, "measured: no measured value given", "measured");
    fields.add(measuredSlot.csv.value, value.value_or(std::string()), measuredSlot.python.value);
    addMeasurement(
        fields, Slot::Measured, { &none, given.power, given.units, &none, &none, &none });
    if (isProfile) {
        fields.add("profile", profile, "composition");
    } else {
        for (const auto &[element, abundance] : compositionFrom(composition))
            fields.add(element.c_str(),
                py::repr(py::float_(abundance.asFloating())).cast<std::string>(),
                "composition['" + element + "']");
    }
    return given;
}

// The sample drawn `draws` times on every core, each thread with an evaluator of its own, as
// talveron-batch --monte-carlo draws the first sample of a file: from the run seed
// drawSeed(seed, 0).
void drawMonteCarlo(
    DatabaseHandle::Evaluation &evaluation, Result &result, std::size_t draws, std::uint64_t seed)
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (evaluation.pipeline->profiles())
        evaluation.pipeline->profiles()->buildIndexes();
    std::vector<std::unique_ptr<batch::SampleEvaluator>> evaluators;
    for (unsigned i = 0; i < threads; ++i)
        evaluators.push_back(std::make_unique<batch::SampleEvaluator>(
            *evaluation.pipeline, evaluation.evaluator->runInputs(), false));
    MonteCarloRequest request;
    request.seed = drawSeed(seed, 0);
    request.draws = draws;
    request.threads = threads;
    result.monteCarloSeed = seed;
    result.monteCarlo = runSampleMonteCarlo(result.inputs, result.results.table, request,
        batch::sampleDrawEvaluation(result.sample, evaluation.pipeline->profiles(), evaluators),
        result.gridUnits.radius, result.gridUnits.depth);
}

// The evaluation of `fields` on `database`, the interpreter released meanwhile; the set-up's
// lines become warnings, a failure its exception.
Result calculateReleased(DatabaseHandle &database, const KeywordFields &fields,
    const CalculationOptions &options, const ProfilesSnapshot &snapshot, bool exposure)
{
    std::variant<Result, Failure> outcome = Failure { g_exceptions.error, "", std::nullopt };
    std::vector<std::string> said;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(database.mutex());
        auto evaluation = evaluationFor(database, options, snapshot);
        const bool setUp = !std::holds_alternative<Failure>(evaluation);
        if (auto *failure = std::get_if<Failure>(&evaluation))
            outcome = std::move(*failure);
        else
            outcome = evaluate(
                *std::get<DatabaseHandle::Evaluation *>(evaluation), fields, options, exposure);
        if (Result *result = std::get_if<Result>(&outcome); result && options.monteCarlo)
            drawMonteCarlo(*std::get<DatabaseHandle::Evaluation *>(evaluation), *result,
                *options.monteCarlo, options.seed);
        said = takeLines(database.messages());
        if (!setUp)
            said.clear();
    }
    warnAbout(said);
    if (auto *failure = std::get_if<Failure>(&outcome))
        raise(failure->type, failure->message, failure->argument);
    return std::move(std::get<Result>(outcome));
}

Result calculate(DatabaseHandle &database, const py::object &composition,
    const std::string &quantity, const py::object &measured, const py::object &modelUncertainty,
    const py::object &modelUncertaintyRatio, const py::object &pairTerrestrialAge,
    const py::object &pairTerrestrialAgeSigma, const py::object &density,
    const py::object &concordance, const py::object &companionDatabase,
    const py::object &relationsGiven, const py::object &shieldingRatio,
    const py::object &shieldingRatioSigma, const py::object &chemistryClass,
    const py::object &sodiumCorrection, const py::object &sodiumShare,
    const std::optional<ProfilesHandle *> &profiles, const std::optional<std::string> &name,
    const std::optional<std::string> &tableUnits, const std::optional<int> &tableScaling,
    const std::optional<double> &correctionFactor, const std::optional<double> &maxPercent,
    const std::optional<double> &maxSigma, bool allIsotopes, const py::object &compositionSigma,
    bool sigmaKinds, const std::optional<std::size_t> &monteCarlo, std::uint64_t seed,
    const py::kwargs &measurements)
{
    // The raw-gas keywords and end_members are the noble gases'; the others the slots'.
    py::kwargs slotKeywords;
    py::dict gas;
    for (const auto &[key, value] : measurements) {
        const std::string keyword = py::str(key).cast<std::string>();
        (keyword == "end_members" || batch::raw_gas_fields::isColumn(keyword) ? gas
                                                                              : slotKeywords)[key]
            = value;
    }
    // Without a value, the separated raw gas may give it.
    const bool gasGiven = std::any_of(gas.begin(), gas.end(),
        [](const auto &item) { return py::str(item.first).cast<std::string>() != "end_members"; });
    SlotKeywords slots(slotKeywords);
    KeywordFields fields;
    std::array<py::object, 5> measuredParts;
    const py::object none = py::none();
    const MeasurementKeywords given = addSampleFields(
        fields, composition, quantity, measured, name, slots, measuredParts, none, gasGiven);
    const auto add = [&fields](const char *column, const py::object &given, const char *argument) {
        fields.add(column, fieldText(given, argument), argument);
    };
    // The summary gains its uncertainty and age fields once one of these is given.
    const std::size_t beforeExposure = fields.names.size();
    addMeasurement(
        fields, Slot::Measured, { &none, &none, &none, given.sigma, given.sigmaPercent, &none });
    add("model_uncertainty_percent", modelUncertainty, "model_uncertainty");
    add("model_uncertainty_ratio_percent", modelUncertaintyRatio, "model_uncertainty_ratio");
    addMeasurement(fields, Slot::Concentration, slots.of(Slot::Concentration));
    const bool exposure = fields.names.size() > beforeExposure;
    const MeasurementKeywords second = slots.of(Slot::Second);
    // The other slots in the samples file's order of their columns; a slot added later follows.
    for (const Slot slot :
        slotsInOrder({ Slot::Second, Slot::Activity, Slot::PairConcentration }, kOwnKeywords))
        addMeasurement(fields, slot, slot == Slot::Second ? second : slots.of(slot));
    add("pair_terrestrial_age", pairTerrestrialAge, "pair_terrestrial_age");
    add("pair_terrestrial_age_sigma", pairTerrestrialAgeSigma, "pair_terrestrial_age_sigma");
    add("density", density, "density");
    add("composition_sigma_percent", compositionSigma, "composition_sigma");
    addConcordanceFields(fields, concordance);
    const MeasurementSlot &concordanceSlot = measurementSlot(Slot::Concordance3He);
    const MeasurementKeywords concordanceUnits = slots.of(Slot::Concordance3He);
    add(concordanceSlot.csv.units, *concordanceUnits.units, concordanceSlot.python.units);
    add("shielding_ratio", shieldingRatio, "shielding_ratio");
    add("shielding_ratio_sigma", shieldingRatioSigma, "shielding_ratio_sigma");
    add("class", chemistryClass, "chemistry_class");
    if (!sodiumCorrection.is_none())
        fields.add("sodium_correction",
            std::string(py::cast<bool>(sodiumCorrection) ? "yes" : "no"), "sodium_correction");
    add("sodium_share", sodiumShare, "sodium_share");
    slots.refuseOthers();
    py::object endMembers = py::none();
    addGasFields(fields, gas, endMembers);

    fields.checkLengths();

    CalculationOptions options;
    options.tableUnits = tableUnits;
    options.tableScaling = tableScaling;
    options.correctionFactor = correctionFactor;
    options.maxPercent = nonNegativeOption(maxPercent, "max_percent");
    options.maxSigma = nonNegativeOption(maxSigma, "max_sigma");
    options.jointFit = !second.value->is_none() || !second.isotope->is_none();
    options.allIsotopes = allIsotopes;
    options.concordance = !concordance.is_none() || !concordanceUnits.units->is_none();
    options.companionPath = companionPathOf(companionDatabase);
    const EndMembersChoice endMembersChosen = endMembersChoice(endMembers);
    options.rawGas = gasGiven;
    options.endMembersPath = endMembersChosen.path;
    options.endMembersAsked = endMembersChosen.asked;
    options.sigmaKinds = sigmaKinds;
    if (monteCarlo && *monteCarlo == 0)
        raise(
            g_exceptions.inputError, "monte_carlo: a number of draws of at least 1", "monte_carlo");
    options.monteCarlo = monteCarlo;
    options.seed = seed;
    options.relationsPath = relationsPathOf(relationsGiven);
    const ProfilesSnapshot snapshot = profiles && *profiles ? (*profiles)->snapshot() : nullptr;
    return calculateReleased(database, fields, options, snapshot, exposure);
}

const char *const kCalculateDoc
    = "Calculates one sample as talveron-batch does and returns its Result.\n\n"
      "composition: a profile name of `profiles`, or a dict of element -> weight % (0 to "
      "100).\n"
      "quantity: the measured isotope ('21Ne') or ratio ('22Ne/21Ne').\n"
      "measured: the measured value (mantissa), power: its power of ten (0 for a ratio), "
      "units: of an absolute value (default: the table units, e.g. ccSTP/g/Ma).\n"
      "sigma / sigma_percent: its 1σ (same units and power of ten, or % of the value).\n"
      "model_uncertainty: uncertainty of the calculated rates (and ages), %.\n"
      "model_uncertainty_ratio: uncertainty of a calculated ratio, %; without it a ratio "
      "carries no model term.\n"
      "age_isotope, concentration, concentration_power, concentration_units (ccSTP/g or "
      "atoms/g), concentration_sigma / concentration_sigma_percent: a measured concentration "
      "for exposure ages (Ma; noble gases only).\n"
      "second_quantity, second, second_power, second_units, second_sigma / "
      "second_sigma_percent: a second measurement the rows must fit too (the joint fit).\n"
      "radionuclide, activity: a measured activity of a radionuclide of either database, in "
      "activity_units: dpm/kg (default) or 'dpm/kg Fe' (per kg of that element, normalised by "
      "its abundance); activity_sigma (same units) / activity_sigma_percent: its 1σ. Gives "
      "saturated_rate, activity_ratio (A/P), saturation, terrestrial_age and "
      "short_exposure_age (Ma) columns.\n"
      "pair_stable, pair_concentration, pair_concentration_power, pair_concentration_units "
      "(ccSTP/g, default, or atoms/g), pair_concentration_sigma / "
      "pair_concentration_sigma_percent: the stable nuclide paired with the radionuclide and "
      "its measured concentration, for the pair age (pair_production_ratio, pair_age, Ma); "
      "needs the activity. pair_terrestrial_age / pair_terrestrial_age_sigma: a find's "
      "terrestrial age and its 1σ (Ma), by which the pair age takes the activity at the fall "
      "A·e^(λt); without it the pair age assumes a fall.\n"
      "density: the meteoroid's bulk density, g/cm³ (ordinary chondrites 3.4-3.5); the "
      "summary then gives the masses m = 4/3·π·R³·ρ (kg) of the radii that fit.\n"
      "concordance: {'3He': C or (C, sigma), '21Ne': ..., '38Ar': ...}, two or three measured "
      "concentrations whose exposure ages are compared (t3, t21, t38, t3_over_t21, "
      "t38_over_t21 columns); concordance_units: ccSTP/g (default) or atoms/g.\n"
      "companion_database: a second database (a Database or its path) paired row by row "
      "with this one's grid, as talveron-batch --companion-database: its isotopes can then "
      "be measured and paired (companion_rate_<isotope> columns). A companion that cannot be "
      "read raises FileError, one that cannot be used or whose grid differs InputError, with "
      "the tool's lines.\n"
      "relations: a relation set of empirical production rates (a Relations or its path), as "
      "talveron-batch --relations; shielding_ratio, shielding_ratio_sigma: x = (22Ne/21Ne)c "
      "and its 1σ; chemistry_class: the class (default: the set's class of the profile); "
      "sodium_correction=True corrects x for Na-made neon by the composition, or "
      "sodium_share gives f_Na; concordance may then also hold '83Kr' and '126Xe'. The "
      "Result's empirical dict and summary() then give P ± σ and T ± σT per nuclide.\n"
      "table_units: units of the rate columns (default the database's first); table_scaling: "
      "their power of ten (-12 to 12 in steps of 3; default 9, 0 for a ratio); "
      "correction_factor: multiplies the calculated rates (0 to 1).\n"
      "max_percent (default 10) and max_sigma (default 2): the limits of the summary and "
      "of the joint fit.\n"
      "all_isotopes: with False only the measured isotopes are calculated (faster; no "
      "rate_<isotope> columns for the others).\n"
      "Measured noble gases before separation, as the samples file's columns (amounts in "
      "concordance_units, ratios as atom ratios, each _sigma its 1σ): ne22, ne20_22, ne21_22 "
      "(+ _sigma), ne_correlation, trapped_ne (an end-member id), cosmogenic_ne20_22; ar38, "
      "ar36_38 (+ _sigma), trapped_ar, cosmogenic_ar36_38; he3, he4 (+ _sigma), trapped_he; "
      "end_members: an EndMembers or a library path (default: the shipped one). The "
      "separated values fill measured (and second) for 22Ne/21Ne, the concentration of "
      "age_isotope 3He, 21Ne or 38Ar, and the concordance's concentrations while two or more "
      "are had; a value given is used as given. Result.separation has the separated values.\n"
      "composition_sigma: one relative 1σ of every abundance, % (independent); the exposure "
      "age's σ then holds the composition's part of the rate's σ, (f_k p_k − P)/S · σ_k.\n"
      "sigma_kinds: with a model uncertainty, each age also gets its internal σ (the measured "
      "values' alone; age_sigma_int, ... columns, and _sigma_int/_sigma_ext in summary()), "
      "which suite() weighs the ages by; the σ columns always hold the external one.\n"
      "monte_carlo, seed: draw the measured values and a model scale monte_carlo times on "
      "every core (Result.monte_carlo: each age's median, 16/84 and 2.5/97.5 % points with "
      "their Monte Carlo standard errors, and how often each solution group holds the best "
      "row); the numbers are talveron-batch --monte-carlo N --seed S's for a file's first "
      "sample, the same on any machine and thread count.\n\n"
      "Raises InputError with talveron-batch's message, prefixed by the keyword at fault. "
      "The interpreter lock is released while the calculation runs; calls on one Database "
      "take turns.";

// calculate()'s signature as help() shows it: its own keywords with the slots' among them, each
// slot's in the samples file's order of its parts.
std::string calculateSignature()
{
    std::string signature = "calculate(database: talveron.Database, composition: object, *, "
                            "quantity: str = '22Ne/21Ne', measured: object = None";
    const auto add = [&signature](const char *name, const char *rest = ": object = None") {
        if (name)
            signature += std::string(", ") + name + rest;
    };
    const auto addSlot = [&add](Slot slot) {
        const MeasurementNames &names = measurementSlot(slot).python;
        for (const char *name : { names.isotope, names.value, names.power, names.units, names.sigma,
                 names.sigmaPercent })
            if (slot != Slot::Measured || (name != names.isotope && name != names.value))
                add(name);
    };
    addSlot(Slot::Measured);
    add("model_uncertainty");
    add("model_uncertainty_ratio");
    for (const Slot slot :
        slotsInOrder({ Slot::Concentration, Slot::Second, Slot::Activity, Slot::PairConcentration },
            kOwnKeywords))
        addSlot(slot);
    add("pair_terrestrial_age");
    add("pair_terrestrial_age_sigma");
    add("density");
    add("concordance");
    add(measurementSlot(Slot::Concordance3He).python.units);
    for (const std::string &name : batch::raw_gas_fields::columnNames())
        add(name.c_str());
    add("end_members");
    add("companion_database");
    for (const char *name : { "relations", "shielding_ratio", "shielding_ratio_sigma",
             "chemistry_class", "sodium_correction", "sodium_share" })
        add(name);
    add("profiles", ": Optional[talveron.Profiles] = None");
    add("name", ": Optional[str] = None");
    add("table_units", ": Optional[str] = None");
    add("table_scaling", ": Optional[int] = None");
    add("correction_factor", ": Optional[float] = None");
    add("max_percent", ": Optional[float] = None");
    add("max_sigma", ": Optional[float] = None");
    add("all_isotopes", ": bool = True");
    add("composition_sigma");
    add("sigma_kinds", ": bool = False");
    add("monte_carlo", ": Optional[int] = None");
    add("seed", ": int = 1");
    return signature + ") -> talveron.Result";
}

} // namespace

void bindCalculate(py::module_ &module)
{
    {
        // Its keywords as one signature, the slots' among its own, as help() has always shown.
        py::options options;
        options.disable_function_signatures();
        static const std::string kDoc = calculateSignature() + "\n\n" + kCalculateDoc + "\n";
        module.def("calculate", &calculate, py::arg("database"), py::arg("composition"),
            py::kw_only(), py::arg("quantity") = "22Ne/21Ne", py::arg("measured") = py::none(),
            py::arg("model_uncertainty") = py::none(),
            py::arg("model_uncertainty_ratio") = py::none(),
            py::arg("pair_terrestrial_age") = py::none(),
            py::arg("pair_terrestrial_age_sigma") = py::none(), py::arg("density") = py::none(),
            py::arg("concordance") = py::none(), py::arg("companion_database") = py::none(),
            py::arg("relations") = py::none(), py::arg("shielding_ratio") = py::none(),
            py::arg("shielding_ratio_sigma") = py::none(), py::arg("chemistry_class") = py::none(),
            py::arg("sodium_correction") = py::none(), py::arg("sodium_share") = py::none(),
            py::arg("profiles") = py::none(), py::arg("name") = py::none(),
            py::arg("table_units") = py::none(), py::arg("table_scaling") = py::none(),
            py::arg("correction_factor") = py::none(), py::arg("max_percent") = py::none(),
            py::arg("max_sigma") = py::none(), py::arg("all_isotopes") = true,
            py::arg("composition_sigma") = py::none(), py::arg("sigma_kinds") = false,
            py::arg("monte_carlo") = py::none(), py::arg("seed") = 1, kDoc.c_str());
    }
}

} // namespace talveron::python
