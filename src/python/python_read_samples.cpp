#include "python/python_read_samples.h"

#include "batch/run_setup.h"
#include "batch/sample_reader.h"
#include "core/file_io.h"
#include "data/calculation/measurement_slots.h"
#include "python/python_calculate.h"
#include "python/python_conversions.h"
#include "python/python_gas.h"
#include "python/python_profiles.h"

#include <pybind11/stl.h>

#include <mutex>

namespace py = pybind11;

namespace talveron::python {

namespace {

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

py::dict sampleArguments(const batch::Sample &sample);

// A line with raw gas as it gave it: its raw-gas keywords, and not the values they fed, so that
// calculate() separates it again.
py::dict rawGasSampleArguments(const batch::Sample &sample)
{
    batch::Sample given = sample;
    given.inputs = sample.rawGas->given;
    given.rawGas.reset();
    py::dict arguments = sampleArguments(given);
    // The isotopes and units of the inputs that were fed, which name what the gas is to fill.
    for (const Slot slot : { Slot::Measured, Slot::Concentration, Slot::Second }) {
        const MeasurementSlot &names = measurementSlot(slot);
        if (measurementOf(names, given.inputs).value || !names.isotope
            || names.isotope(given.inputs).empty())
            continue;
        arguments[names.python.isotope] = quantityOf(names, given.inputs);
        if (const std::optional<std::string> &units = measurementOf(names, given.inputs).units;
            units && names.python.units)
            arguments[names.python.units] = *units;
    }
    const MeasurementSlot &concordance = measurementSlot(Slot::Concordance3He);
    if (const std::optional<std::string> &units = measurementOf(concordance, given.inputs).units)
        arguments[concordance.python.units] = *units;
    addRawGasArguments(arguments, sample.inputs.rawGas);
    return arguments;
}

// A sample line as the keywords of calculate(), in the order of its keywords.
py::dict sampleArguments(const batch::Sample &sample)
{
    if (sample.rawGas)
        return rawGasSampleArguments(sample);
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
    const RelationInputs &relations = inputs.relations;
    set("shielding_ratio", relations.shieldingRatio);
    set("shielding_ratio_sigma", relations.shieldingRatioSigma);
    if (!relations.chemistryClass.empty())
        arguments["chemistry_class"] = relations.chemistryClass;
    if (relations.sodiumCorrection)
        arguments["sodium_correction"] = true;
    set("sodium_share", relations.sodiumShare);
    return arguments;
}

py::list readSamples(const py::object &pathGiven, DatabaseHandle &database,
    const std::optional<ProfilesHandle *> &profiles, const std::optional<std::string> &tableUnits,
    const std::optional<int> &tableScaling, const py::object &companionDatabase,
    const py::object &relationsGiven)
{
    const std::string path = pathArgument(pathGiven, "path");
    CalculationOptions options;
    options.tableUnits = tableUnits;
    options.tableScaling = tableScaling;
    options.companionPath = companionPathOf(companionDatabase);
    options.relationsPath = relationsPathOf(relationsGiven);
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

} // namespace

void bindReadSamples(py::module_ &module)
{
    module.def("read_samples", &readSamples, py::arg("path"), py::arg("database"),
        py::arg("profiles") = py::none(), py::arg("table_units") = py::none(),
        py::arg("table_scaling") = py::none(), py::arg("companion_database") = py::none(),
        py::arg("relations") = py::none(),
        "Reads a samples file of talveron-batch and returns one dict of calculate() keywords "
        "per sample line (composition, quantity, measured, ...): "
        "calculate(database, profiles=profiles, **sample). A file with bad lines raises "
        "InputError whose message holds talveron-batch's FILE:LINE:COLUMN: lines, and whose "
        "file, line and column are those of the first. With companion_database, the lines may "
        "name its isotopes; pass it to calculate() too. With relations, the lines may give the "
        "empirical "
        "relations' columns (shielding_ratio, class, ...); pass it to calculate() too.");
}

} // namespace talveron::python
