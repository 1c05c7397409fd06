// The `talveron` Python module: the batch tool's steps (its settings, its samples reader, its
// evaluator and summary) behind a few Python calls, so that a script gets the same numbers as
// talveron-batch and the window.
#include "batch/batch_options.h"
#include "batch/raw_gas_fields.h"
#include "batch/run_setup.h"
#include "batch/sample_checker.h"
#include "batch/sample_evaluator.h"
#include "batch/sample_reader.h"
#include "core/file_bytes.h"
#include "core/file_io.h"
#include "core/json_writer.h"
#include "data/calculation/measurement_slots.h"
#include "data/composition/profile_repository.h"
#include "data/radionuclides/half_lives.h"
#include "pipeline/calculation_pipeline.h"
#include "python/python_gas.h"
#include "python/python_keyword_fields.h"
#include "python/python_measurement.h"
#include "python/python_module.h"
#include "settings/settings_keys.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <variant>

namespace py = pybind11;

namespace talveron::python {

Exceptions g_exceptions;

namespace {

// The lines a pipeline reports while loading, kept for the exception that follows.
struct Messages
{
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    DiagnosticSink sink() const
    {
        return [lines = lines](const std::string &line) { lines->push_back(line); };
    }
    batch::Complaint complaint() const
    {
        return [lines = lines](const std::string &line) { lines->push_back(line); };
    }
    std::string joined() const
    {
        std::string text;
        for (const std::string &line : *lines)
            text += (text.empty() ? "" : "\n") + line;
        return text;
    }
};

[[noreturn]] void raiseForExitCode(int code, const Messages &messages)
{
    raise(code == batch::kExitFailed ? g_exceptions.fileError : g_exceptions.inputError,
        messages.joined());
}

py::object toPython(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return py::none();
    case JsonValue::Kind::Bool:
        return py::bool_(value.asBool());
    case JsonValue::Kind::Integer:
        return py::int_(value.asInteger());
    case JsonValue::Kind::Floating:
        return py::float_(value.asFloating());
    case JsonValue::Kind::Text:
        return py::str(value.asText());
    case JsonValue::Kind::Object: {
        py::dict dict;
        for (const auto &[key, member] : value.asObject())
            dict[py::str(key)] = toPython(member);
        return std::move(dict);
    }
    case JsonValue::Kind::Array: {
        py::list list;
        for (const JsonValue &item : value.asArray())
            list.append(toPython(item));
        return std::move(list);
    }
    case JsonValue::Kind::Column: {
        py::list list;
        for (double number : value.asColumn())
            list.append(number);
        return std::move(list);
    }
    default:
        return value.toNumber() ? py::object(py::float_(*value.toNumber()))
                                : py::object(py::none());
    }
}

py::array_t<double> toArray(const std::optional<NumericColumn> &column)
{
    if (!column)
        return py::array_t<double>(0);
    return py::array_t<double>(static_cast<py::ssize_t>(column->size()), column->data());
}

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

// A path keyword (a text, bytes or os.PathLike) as the file system's bytes: a file name that is
// not UTF-8 reaches the file as Python names it (os.fsencode), instead of failing to convert.
std::string pathArgument(const py::handle &path, const char *argument)
{
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path)
        && !py::hasattr(path, "__fspath__"))
        raise(PyExc_TypeError,
            std::string(argument) + ": a path is needed (a text, bytes or os.PathLike), not "
                + py::str(py::type::of(path).attr("__name__")).cast<std::string>(),
            argument);
    const py::object bytes = py::module_::import("os").attr("fsencode")(path);
    return bytes.cast<std::string>();
}

// A path as Python names files (os.fsdecode): bytes that are not UTF-8 stay as they were.
py::object pathObject(const std::string &path)
{
    PyObject *text
        = PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
    if (!text)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(text);
}

// A profile repository held in memory, replaced as a whole on every edit so that a calculation
// that took it keeps its own.
using ProfilesSnapshot = std::shared_ptr<const JsonObject>;

struct CalculationOptions
{
    std::optional<std::string> tableUnits;
    std::optional<int> tableScaling;
    std::optional<double> correctionFactor;
    std::optional<double> maxPercent;
    std::optional<double> maxSigma;
    bool jointFit = false;
    bool allIsotopes = true;
    bool concordance = false; // the summary gains the concordance fields
    std::optional<std::string> companionPath; // as given, relative to the working directory
    // Raw gas is separated with the end-member library of this path (named by end_members, or
    // the shipped one).
    bool rawGas = false;
    std::string endMembersPath;
    bool endMembersAsked = false;
};

// What a calculation's evaluation is set up from: the options it takes and the repository.
struct EvaluationKey
{
    CalculationOptions options;
    ProfilesSnapshot profiles; // held, so that its address names no other repository

    bool operator==(const EvaluationKey &other) const
    {
        const CalculationOptions &a = options;
        const CalculationOptions &b = other.options;
        return a.tableUnits == b.tableUnits && a.tableScaling == b.tableScaling
            && sameNumber(a.correctionFactor, b.correctionFactor)
            && sameNumber(a.maxPercent, b.maxPercent) && sameNumber(a.maxSigma, b.maxSigma)
            && a.jointFit == b.jointFit && a.allIsotopes == b.allIsotopes
            && a.companionPath == b.companionPath && a.rawGas == b.rawGas
            && a.endMembersPath == b.endMembersPath && a.endMembersAsked == b.endMembersAsked
            && profiles == other.profiles;
    }

private:
    // The same number as written: -0 is not 0, and a NaN is itself.
    static bool sameNumber(const std::optional<double> &a, const std::optional<double> &b)
    {
        if (!a || !b)
            return !a && !b;
        if (std::isnan(*a) || std::isnan(*b))
            return std::isnan(*a) && std::isnan(*b);
        return *a == *b && std::signbit(*a) == std::signbit(*b);
    }
};

// The production-rate database, loaded once, and the calculation last set up on it.
class DatabaseHandle
{
public:
    explicit DatabaseHandle(const std::string &path)
    {
        m_pipeline.emplace(absolutePath("."), m_messages.sink());
        batch::BatchOptions options;
        options.databasePath = path;
        int code = batch::kExitOk;
        {
            py::gil_scoped_release release;
            batch::applyOptions(options, m_settings);
            code = batch::loadRunDatabase(m_settings, *m_pipeline, m_messages.complaint());
        }
        if (code != batch::kExitOk)
            raiseForExitCode(code, m_messages);
        m_messages.lines->clear();
        m_path = m_settings.text(keys::kDatabasePath);
    }

    const std::string &path() const { return m_path; }
    const Settings &settings() const { return m_settings; }
    const CalculationPipeline &pipeline() const { return *m_pipeline; }
    const Database &database() const { return *m_pipeline->database(); }
    std::mutex &mutex() { return m_mutex; }
    // What the pipeline and its copies report (held while the mutex is); cleared before each step
    // whose lines an exception should carry.
    const Messages &messages() const { return m_messages; }

    // What a calculation with the same options reuses: the pipeline with the repository, the
    // inputs every sample starts from, the checks of a sample's fields and the evaluator with its
    // rates per profile.
    struct Evaluation
    {
        EvaluationKey key;
        std::optional<CalculationPipeline> pipeline;
        CalculationInputs inputs;
        double maxPercent = 0.0;
        std::optional<batch::SampleChecker> checker;
        std::optional<batch::SampleEvaluator> evaluator;
    };
    // Only the last one is kept: a loop over samples calculates with the same options throughout.
    std::unique_ptr<Evaluation> &evaluation() { return m_evaluation; }

private:
    std::string m_path;
    Messages m_messages;
    Settings m_settings;
    std::optional<CalculationPipeline> m_pipeline;
    std::mutex m_mutex;
    std::unique_ptr<Evaluation> m_evaluation;
};

// Edits of repositories by the handles of this process take turns, so that each reads what the
// one before it wrote.
std::mutex g_repositoryEdits;

class ProfilesHandle
{
public:
    explicit ProfilesHandle(const std::string &path)
    {
        const Messages messages;
        Settings settings;
        batch::BatchOptions options;
        options.profilesPath = path;
        batch::applyOptions(options, settings);
        // The bytes read are kept to tell later whether someone else has written the file since.
        for (int attempt = 0; attempt < 3; ++attempt) {
            messages.lines->clear();
            const std::string before = currentBytes(settings.text(keys::kProfilePath));
            CalculationPipeline pipeline(absolutePath("."), messages.sink());
            const int code = batch::loadRunProfiles(settings, pipeline, messages.complaint());
            if (code != batch::kExitOk)
                raiseForExitCode(code, messages);
            m_path = pipeline.profilesPath();
            m_profiles = std::make_shared<const JsonObject>(*pipeline.profiles());
            m_base = m_profiles;
            m_seen = currentBytes(m_path);
            if (m_seen == before)
                break;
        }
    }

    const std::string &path() const { return m_path; }
    const ProfilesSnapshot &snapshot() const { return m_profiles; }

    // Sets (or, without a composition, removes) one profile in the file as it is now: when
    // another handle, a script or the window has written it since this handle read it, the edit
    // goes on top of what they wrote rather than over it. Written through the window's writer (a
    // temporary beside the file, renamed once whole); on failure nothing changes.
    void edit(const std::string &name, const std::optional<JsonObject> &composition)
    {
        const Messages messages;
        bool missing = false;
        ProfilesSnapshot written;
        std::uint64_t writing = 0;
        {
            py::gil_scoped_release release;
            std::lock_guard<std::mutex> lock(g_repositoryEdits);
            JsonObject profiles = *m_base;
            if (currentBytes(m_path) != m_seen && pathExists(m_path)) {
                ProfileReadResult read = readProfileRepository(m_path, messages.sink());
                if (read.status == ProfileReadResult::Status::Failed)
                    messages.lines->push_back("the repository '" + m_path
                        + "' was changed since this handle read it and cannot be read now; "
                          "nothing was written");
                else if (read.status == ProfileReadResult::Status::Loaded)
                    profiles = std::move(read.profiles);
            }
            if (messages.lines->empty()) {
                if (composition)
                    profiles.set(name, JsonValue(*composition));
                else
                    missing = !profiles.remove(name);
                if (!missing && saveProfileRepository(profiles, m_path, messages.sink())) {
                    m_seen = writeJson(JsonValue(profiles), 2);
                    m_base = written = std::make_shared<const JsonObject>(std::move(profiles));
                    writing = ++m_writes;
                }
            }
        }
        if (missing)
            throw py::key_error(name);
        if (!written)
            raise(g_exceptions.fileError, messages.joined());
        // Threads come back to the interpreter in any order: the newest write is the one shown.
        if (writing > m_shown) {
            m_shown = writing;
            m_profiles = written;
        }
    }

    // Writes the repository held to another file, the same safe way.
    void saveAs(const std::string &path)
    {
        const Messages messages;
        bool written = false;
        {
            py::gil_scoped_release release;
            written = saveProfileRepository(*m_profiles, path, messages.sink());
        }
        if (!written)
            raise(g_exceptions.fileError, messages.joined());
    }

private:
    // The file's bytes, or "" when it cannot be read.
    static std::string currentBytes(const std::string &path)
    {
        const FileBytesResult file = readFileBytes(path);
        return file.ok ? std::string(file.bytes.view()) : std::string();
    }

    std::string m_path;
    ProfilesSnapshot m_profiles; // what Python sees; used while the interpreter is held
    std::uint64_t m_shown = 0;
    // Used while g_repositoryEdits is held: what the last edit started from and wrote, its bytes
    // (to tell whether someone else has written the file since) and the count of writes.
    ProfilesSnapshot m_base;
    std::string m_seen;
    std::uint64_t m_writes = 0;
};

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

// What went wrong in a calculation, raised once the interpreter is held again.
struct Failure
{
    PyObject *type;
    std::string message;
    std::optional<std::string> argument;
};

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
    const Messages messages;
    if (batch::fitTableUnits(settings, options.tableUnits, messages.complaint()) != batch::kExitOk)
        return Failure { g_exceptions.inputError, messages.joined(), "table_units" };

    evaluation->key = key;
    evaluation->inputs = batch::runInputs(settings, std::nullopt);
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

// The lines a successful set-up reported (a companion isotope left out, say), taken while the
// database's mutex is held; a failure's lines went into its exception already.
std::vector<std::string> takeLines(const Messages &messages)
{
    std::vector<std::string> lines = std::move(*messages.lines);
    messages.lines->clear();
    return lines;
}

// Each line as a Python warning (UserWarning), as the tool prints it on standard error.
void warnAbout(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        if (PyErr_WarnEx(PyExc_UserWarning, line.c_str(), 1) != 0)
            throw py::error_already_set();
}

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
    if (result.sample.rawGas) {
        // What the separation fed asks for the summary's fields, as in a file.
        result.concordance = result.concordance || result.sample.concordanceCount() >= 2;
        if (result.sample.hasExposureInputs() && !result.summarySigma)
            result.summarySigma = options.maxSigma.value_or(batch::kDefaultMaxSigma);
    }
    return result;
}

// The slots whose keywords calculate() names apart from the others: the measured quantity, the
// exposure age's concentration (among the summary's age inputs) and the concordance's mapping.
constexpr std::initializer_list<Slot> kOwnKeywords = { Slot::Measured, Slot::Concentration,
    Slot::Concordance3He, Slot::Concordance21Ne, Slot::Concordance38Ar };

Result calculate(DatabaseHandle &database, const py::object &composition,
    const std::string &quantity, const py::object &measured, const py::object &modelUncertainty,
    const py::object &modelUncertaintyRatio, const py::object &pairTerrestrialAge,
    const py::object &pairTerrestrialAgeSigma, const py::object &density,
    const py::object &concordance, const py::object &companionDatabase,
    const std::optional<ProfilesHandle *> &profiles, const std::optional<std::string> &name,
    const std::optional<std::string> &tableUnits, const std::optional<int> &tableScaling,
    const std::optional<double> &correctionFactor, const std::optional<double> &maxPercent,
    const std::optional<double> &maxSigma, bool allIsotopes, const py::kwargs &measurements)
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
    SlotKeywords slots(slotKeywords);
    KeywordFields fields;
    const bool isProfile = py::isinstance<py::str>(composition);
    const std::string profile = isProfile ? composition.cast<std::string>() : std::string();
    fields.add("sample", name ? *name : isProfile ? profile : std::string("sample"), "name");
    const MeasurementSlot &measuredSlot = measurementSlot(Slot::Measured);
    fields.add(measuredSlot.csv.isotope, quantity, measuredSlot.python.isotope);
    const py::object none = py::none();
    std::array<py::object, 5> measuredParts;
    const MeasurementKeywords given
        = takeApart(Slot::Measured, slots.of(Slot::Measured, &measured, &none), measuredParts);
    const std::optional<std::string> value = fieldText(*given.value, measuredSlot.python.value);
    // Without a value, the separated raw gas may give it.
    const bool gasGiven = std::any_of(gas.begin(), gas.end(),
        [](const auto &item) { return py::str(item.first).cast<std::string>() != "end_members"; });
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
    addConcordanceFields(fields, concordance);
    const MeasurementSlot &concordanceSlot = measurementSlot(Slot::Concordance3He);
    const MeasurementKeywords concordanceUnits = slots.of(Slot::Concordance3He);
    add(concordanceSlot.csv.units, *concordanceUnits.units, concordanceSlot.python.units);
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
    const ProfilesSnapshot snapshot = profiles && *profiles ? (*profiles)->snapshot() : nullptr;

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
        said = takeLines(database.messages());
        if (!setUp)
            said.clear();
    }
    warnAbout(said);
    if (auto *failure = std::get_if<Failure>(&outcome))
        raise(failure->type, failure->message, failure->argument);
    return std::move(std::get<Result>(outcome));
}

// A measurement of a sample line as calculate()'s keywords named by its slot: its isotope, value,
// a power of ten other than 0, its units and σ where the line gives them.
void addMeasurementArguments(py::dict &arguments, const batch::Sample &sample, Slot slot)
{
    const MeasurementSlot &names = measurementSlot(slot);
    const TypedMeasurement &measurement = sample.measurement(slot);
    if (!measurement.value)
        return;
    const MeasurementNames &keywords = names.python;
    if (keywords.isotope)
        arguments[keywords.isotope] = quantityOf(names, sample.inputs);
    arguments[keywords.value] = *measurement.value;
    if (keywords.power && measurement.scaling.value_or(0.0) != 0.0)
        arguments[keywords.power] = static_cast<std::int64_t>(*measurement.scaling);
    if (measurement.units)
        arguments[keywords.units] = *measurement.units;
    if (measurement.sigma)
        arguments[measurement.sigmaIsPercent ? keywords.sigmaPercent : keywords.sigma]
            = *measurement.sigma;
}

// The concordance's slots as its one keyword: {"3He": C or (C, σ), ...}, and their shared units.
void addConcordanceArguments(py::dict &arguments, const batch::Sample &sample)
{
    py::dict concordance;
    const MeasurementSlot *withUnits = nullptr;
    for (const MeasurementSlot &slot : measurementSlots()) {
        const TypedMeasurement &measurement = measurementOf(slot, sample.inputs);
        if (!slot.fixedIsotope || !measurement.value)
            continue;
        concordance[slot.fixedIsotope] = measurement.sigma
            ? py::object(py::make_tuple(*measurement.value, *measurement.sigma))
            : py::object(py::float_(*measurement.value));
        if (measurement.units)
            withUnits = &slot;
    }
    if (concordance.size() == 0)
        return;
    arguments["concordance"] = concordance;
    if (withUnits)
        arguments[withUnits->python.units] = *measurementOf(*withUnits, sample.inputs).units;
}

// A sample line as the keywords of calculate(), in the order of its keywords.
py::dict sampleArguments(const batch::Sample &sample)
{
    py::dict arguments;
    arguments["name"] = sample.name;
    if (sample.profile().empty()) {
        py::dict composition;
        for (const auto &[element, abundance] : sample.composition)
            composition[py::str(element)] = toPython(abundance);
        arguments["composition"] = composition;
    } else {
        arguments["composition"] = sample.profile();
    }
    const SampleInputs &inputs = sample.inputs;
    const auto set = [&arguments](const char *key, const std::optional<double> &value) {
        if (value)
            arguments[key] = *value;
    };
    addMeasurementArguments(arguments, sample, Slot::Measured);
    set("model_uncertainty", inputs.modelUncertaintyPercent);
    set("model_uncertainty_ratio", inputs.modelUncertaintyRatioPercent);
    addMeasurementArguments(arguments, sample, Slot::Concentration);
    addConcordanceArguments(arguments, sample);
    // The other slots in the order of calculate()'s keywords; a slot added later follows them.
    const std::vector<Slot> rest
        = slotsInOrder({ Slot::Second, Slot::Activity, Slot::PairConcentration }, kOwnKeywords);
    for (const Slot slot : rest)
        addMeasurementArguments(arguments, sample, slot);
    set("pair_terrestrial_age", inputs.pairTerrestrialAge);
    set("pair_terrestrial_age_sigma", inputs.pairTerrestrialAgeSigma);
    set("density", inputs.meteoroidDensity);
    return arguments;
}

py::list readSamples(const py::object &pathGiven, DatabaseHandle &database,
    const std::optional<ProfilesHandle *> &profiles, const std::optional<std::string> &tableUnits,
    const std::optional<int> &tableScaling, const py::object &companionDatabase)
{
    const std::string path = pathArgument(pathGiven, "path");
    CalculationOptions options;
    options.tableUnits = tableUnits;
    options.tableScaling = tableScaling;
    options.companionPath = companionPathOf(companionDatabase);
    const ProfilesSnapshot snapshot = profiles && *profiles ? (*profiles)->snapshot() : nullptr;
    batch::SampleVocabulary vocabulary;
    std::optional<Failure> failed;
    std::vector<std::string> said;
    // A file with raw-gas columns is read with the shipped end-members, as the tool reads it.
    const EndMembersChoice shipped = endMembersChoice(py::none());
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(database.mutex());
        auto evaluation = evaluationFor(database, options, snapshot);
        if (auto *failure = std::get_if<Failure>(&evaluation))
            failed = std::move(*failure);
        else if (DatabaseHandle::Evaluation *held
            = std::get<DatabaseHandle::Evaluation *>(evaluation))
            vocabulary = batch::sampleVocabulary(held->inputs, *held->pipeline);
        const batch::RunEndMembers ends = loadEndMembers(shipped);
        vocabulary.endMembers = ends.library;
        vocabulary.endMembersError = ends.error;
        said = takeLines(database.messages());
        if (failed)
            said.clear();
    }
    warnAbout(said);
    if (failed)
        raise(failed->type, failed->message, failed->argument);
    FileBytesResult file = readFileBytes(path);
    if (!file.ok)
        raise(g_exceptions.fileError, "cannot read the samples: " + file.error);
    batch::SampleReader reader(path, std::move(vocabulary));
    const batch::SampleReader::Result read = reader.read(file.bytes.view(), false);
    if (!read.errors.empty()) {
        std::string text;
        for (const batch::InputError &error : read.errors)
            text += (text.empty() ? "" : "\n") + error.text();
        const batch::InputError &first = read.errors.front();
        raise(g_exceptions.inputError, text, std::nullopt, first.file, first.line, first.column);
    }
    py::list samples;
    for (const batch::Sample &sample : read.samples)
        samples.append(sampleArguments(sample));
    return samples;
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
      "are had; a value given is used as given. Result.separation has the separated values.\n\n"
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
            { Slot::Measured, Slot::Concordance3He, Slot::Concordance21Ne, Slot::Concordance38Ar }))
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
    add("profiles", ": Optional[talveron.Profiles] = None");
    add("name", ": Optional[str] = None");
    add("table_units", ": Optional[str] = None");
    add("table_scaling", ": Optional[int] = None");
    add("correction_factor", ": Optional[float] = None");
    add("max_percent", ": Optional[float] = None");
    add("max_sigma", ": Optional[float] = None");
    add("all_isotopes", ": bool = True");
    return signature + ") -> talveron.Result";
}

PyObject *newException(const char *name, const char *doc, PyObject *bases)
{
    PyObject *type = PyErr_NewExceptionWithDoc(name, doc, bases, nullptr);
    if (!type)
        throw py::error_already_set();
    return type;
}

} // namespace

py::str readableText(const std::string &text)
{
    // A message may quote a file name or a field that is not UTF-8: its other bytes still show.
    PyObject *decoded = PyUnicode_DecodeUTF8(
        text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
    if (!decoded)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void raise(PyObject *type, const std::string &message, const std::optional<std::string> &argument,
    const std::optional<std::string> &file, std::optional<std::size_t> line,
    std::optional<std::size_t> column)
{
    py::object error = py::reinterpret_borrow<py::object>(type)(readableText(message));
    if (PyObject_IsSubclass(type, g_exceptions.error) == 1) {
        error.attr("argument") = argument ? py::object(py::str(*argument)) : py::none();
        error.attr("file") = file ? pathObject(*file) : py::none();
        error.attr("line") = line ? py::object(py::int_(*line)) : py::none();
        error.attr("column") = column ? py::object(py::int_(*column)) : py::none();
    }
    PyErr_SetObject(type, error.ptr());
    throw py::error_already_set();
}

} // namespace talveron::python

using namespace talveron;
using namespace talveron::python;

PYBIND11_MODULE(talveron, module)
{
    // numpy's C interface is looked up once, on the first array made; made first by threads that
    // each hold the interpreter in turn, that lookup's import would wait on itself. Made here,
    // while the import of this module holds the interpreter, it is ready before any thread asks.
    py::module_::import("numpy");
    (void)py::array_t<double>(0);
    (void)py::array_t<std::int64_t>(0);

    module.doc()
        = "Production rates of cosmogenic isotopes in meteoroids, calculated by the same pipeline "
          "as the Talveron window and talveron-batch.\n\n"
          "    db = talveron.Database('noblegases_chondrite.json')\n"
          "    profiles = talveron.Profiles('profiles.json')\n"
          "    r = talveron.calculate(db, 'L-Chondrite', profiles=profiles,\n"
          "                           quantity='22Ne/21Ne', measured=1.12)\n"
          "    r['radius'], r['percent'], r.to_dataframe()\n\n"
          "Radii and depths are in the database's units (cm in the examples); rates in the "
          "table units (ccSTP/g/Ma, atoms/g/yr or dpm/kg) times 10^table_scaling; ages in Ma.";

    Exceptions &types = g_exceptions;
    types.error = newException("talveron.Error",
        "A calculation or a file could not be used. Attributes: argument (the keyword at "
        "fault, or None), file, line, column (where in a samples file, or None).",
        PyExc_Exception);
    types.inputError = newException("talveron.InputError",
        "Bad input: a keyword's value, a samples file's line or a database's content; the "
        "message is the one talveron-batch prints.",
        py::make_tuple(py::handle(types.error), py::handle(PyExc_ValueError)).release().ptr());
    types.fileError = newException("talveron.FileError",
        "A file could not be read or written; the message is the one talveron-batch prints.",
        py::make_tuple(py::handle(types.error), py::handle(PyExc_OSError)).release().ptr());
    module.add_object("Error", py::handle(types.error));
    module.add_object("InputError", py::handle(types.inputError));
    module.add_object("FileError", py::handle(types.fileError));

    py::class_<DatabaseHandle>(module, "Database",
        "A production-rate database (JSON). Its type comes from its file name, which must "
        "contain 'noblegases' or 'radionuclides'. Raises FileError when it cannot be read, "
        "InputError when its content cannot be used.")
        .def(py::init([](const py::object &path) {
            return std::make_unique<DatabaseHandle>(pathArgument(path, "path"));
        }),
            py::arg("path"))
        .def_property_readonly(
            "path", [](const DatabaseHandle &d) { return pathObject(d.path()); },
            "The database file, absolute.")
        .def_property_readonly(
            "type", [](const DatabaseHandle &d) { return d.database().type(); },
            "'NobleGases' or 'Radionuclides'.")
        .def_property_readonly(
            "isotopes", [](const DatabaseHandle &d) { return d.pipeline().isotopeNames(); },
            "The isotopes, in the file's order.")
        .def_property_readonly(
            "elements", [](const DatabaseHandle &d) { return d.pipeline().elementNames(); },
            "Every element that some isotope has rates for.")
        .def_property_readonly(
            "units",
            [](const DatabaseHandle &d) { return unitsForDatabaseType(d.database().type()); },
            "The table units this type of database offers; the first is the default.")
        .def(
            "grid",
            [](const DatabaseHandle &d, const std::optional<std::string> &isotope) {
                const Database &database = d.database();
                const IsotopeEntry *entry = isotope ? database.isotope(*isotope)
                    : database.isotopes().empty()   ? nullptr
                                                    : &database.isotopes().front();
                if (!entry)
                    throw py::key_error(isotope.value_or(""));
                py::dict grid;
                grid["radius"] = toArray(entry->radius);
                grid["depth_start"] = toArray(entry->depthstart);
                grid["depth_stop"] = toArray(entry->depthstop);
                grid["radius_units"] = entry->radiusUnits;
                grid["depth_units"] = entry->depthstartUnits;
                return grid;
            },
            py::arg("isotope") = py::none(),
            "The grid of an isotope (the first by default): dict of radius, depth_start, "
            "depth_stop (numpy arrays, in radius_units and depth_units, usually cm).")
        .def(
            "rates",
            [](const DatabaseHandle &d, const std::string &isotope) {
                const IsotopeEntry *entry = d.database().isotope(isotope);
                if (!entry)
                    throw py::key_error(isotope);
                py::dict rates;
                for (const ElementRateEntry &element : entry->elements)
                    rates[py::str(element.element)] = toArray(element.rates);
                return rates;
            },
            py::arg("isotope"),
            "An isotope's production rate per unit of each element, as the file holds it: dict "
            "of element -> numpy array, one value per grid row (see rate_units).")
        .def(
            "rate_units",
            [](const DatabaseHandle &d, const std::string &isotope) {
                const IsotopeEntry *entry = d.database().isotope(isotope);
                if (!entry)
                    throw py::key_error(isotope);
                py::dict units;
                for (const ElementRateEntry &element : entry->elements)
                    units[py::str(element.element)]
                        = element.units ? py::object(py::str(*element.units)) : py::none();
                return units;
            },
            py::arg("isotope"), "The units of each element's rates (e.g. ccSTP/g/Ma).")
        .def(
            "half_life",
            [](const DatabaseHandle &d, const std::string &isotope) {
                const std::optional<HalfLife> halfLife = halfLifeOf(d.database(), isotope);
                if (!halfLife)
                    throw py::key_error(isotope);
                return py::make_tuple(halfLife->years, halfLife->sigmaYears, halfLife->source);
            },
            py::arg("isotope"),
            "A radionuclide's half-life as the calculation uses it: (value, sigma, source), "
            "value and its 1σ in years (a), source a text; the database's own halfLife entry "
            "when it gives one, else the built-in table's. Also takes 'Be-10', 'Be10'. Raises "
            "KeyError for a nuclide the table does not hold.")
        .def("__repr__", [](const DatabaseHandle &d) {
            return readableText("<talveron.Database " + d.database().type() + " '" + d.path()
                + "', " + std::to_string(d.database().isotopes().size()) + " isotopes>");
        });

    py::class_<ProfilesHandle>(module, "Profiles",
        "A profile repository (JSON): a mapping of profile name -> composition (dict of element "
        "-> weight %). Assigning or deleting a profile rewrites the file at once, as the window "
        "does, through a temporary file beside it that replaces it only once whole; a failed "
        "write raises FileError and changes nothing.")
        .def(py::init([](const py::object &path) {
            return std::make_unique<ProfilesHandle>(pathArgument(path, "path"));
        }),
            py::arg("path"))
        .def_property_readonly(
            "path", [](const ProfilesHandle &p) { return pathObject(p.path()); },
            "The repository file, absolute.")
        .def(
            "__getitem__",
            [](const ProfilesHandle &p, const std::string &name) {
                const JsonValue *profile = p.snapshot()->find(name);
                if (!profile)
                    throw py::key_error(name);
                return toPython(*profile);
            },
            py::arg("name"))
        .def(
            "__setitem__",
            [](ProfilesHandle &p, const std::string &name, const py::object &composition) {
                p.edit(name, compositionFrom(composition));
            },
            py::arg("name"), py::arg("composition"))
        .def(
            "__delitem__",
            [](ProfilesHandle &p, const std::string &name) { p.edit(name, std::nullopt); },
            py::arg("name"))
        .def("__len__", [](const ProfilesHandle &p) { return p.snapshot()->size(); })
        .def(
            "__contains__",
            [](const ProfilesHandle &p, const py::object &name) {
                return py::isinstance<py::str>(name)
                    && p.snapshot()->contains(name.cast<std::string>());
            },
            py::arg("name"))
        .def(
            "keys",
            [](const ProfilesHandle &p) {
                std::vector<std::string> names;
                for (const auto &member : *p.snapshot())
                    names.push_back(member.first);
                return names;
            },
            "The profile names, in the file's order.")
        .def("__iter__",
            [](const ProfilesHandle &p) {
                py::list names;
                for (const auto &member : *p.snapshot())
                    names.append(member.first);
                return py::iter(names);
            })
        .def(
            "save",
            [](ProfilesHandle &p, const py::object &path) {
                p.saveAs(absolutePath(pathArgument(path, "path")));
            },
            py::arg("path"), "Writes the repository to another file (the same safe way).")
        .def("__repr__", [](const ProfilesHandle &p) {
            return readableText("<talveron.Profiles '" + p.path() + "', "
                + std::to_string(p.snapshot()->size()) + " profiles>");
        });
    // items(), values(), get(), pop(), update() ... come from the abstract base class.
    const py::object mutableMapping = py::module_::import("collections.abc").attr("MutableMapping");
    for (const char *method :
        { "items", "values", "get", "pop", "popitem", "update", "setdefault", "clear" })
        module.attr("Profiles").attr(method) = mutableMapping.attr(method);
    mutableMapping.attr("register")(module.attr("Profiles"));

    bindSolutionGroup(module);
    bindResult(module);
    bindGas(module);
    bindMeasurement(module);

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
            py::arg("profiles") = py::none(), py::arg("name") = py::none(),
            py::arg("table_units") = py::none(), py::arg("table_scaling") = py::none(),
            py::arg("correction_factor") = py::none(), py::arg("max_percent") = py::none(),
            py::arg("max_sigma") = py::none(), py::arg("all_isotopes") = true, kDoc.c_str());
    }

    module.def("read_samples", &readSamples, py::arg("path"), py::arg("database"),
        py::arg("profiles") = py::none(), py::arg("table_units") = py::none(),
        py::arg("table_scaling") = py::none(), py::arg("companion_database") = py::none(),
        "Reads a samples file of talveron-batch and returns one dict of calculate() keywords "
        "per sample line (composition, quantity, measured, ...): "
        "calculate(database, profiles=profiles, **sample). A file with bad lines raises "
        "InputError whose message holds talveron-batch's FILE:LINE:COLUMN: lines, and whose "
        "file, line and column are those of the first. With companion_database, the lines may "
        "name its isotopes; pass it to calculate() too.");
}
