#include "batch/batch_run.h"

#include "batch/all_rows_writer.h"
#include "batch/batch_version.h"
#include "batch/file_output_sink.h"
#include "batch/progress_reporter.h"
#include "batch/run_inputs.h"
#include "batch/run_setup.h"
#include "batch/sample.h"
#include "batch/sample_draws.h"
#include "batch/sample_evaluator.h"
#include "batch/sample_reader.h"
#include "batch/suite_plot.h"
#include "batch/summary_writer.h"
#include "core/file_io.h"
#include "core/json_reader.h"
#include "core/number_text.h"
#include "data/database/database_file.h"
#include "provenance/file_digest.h"
#include "provenance/provenance.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <ostream>
#include <thread>

namespace talveron::batch {

BatchRun::BatchRun(BatchOptions options, std::string programDirectory, std::ostream &messages,
    bool messagesToTerminal)
    : m_options(std::move(options)), m_programDirectory(std::move(programDirectory)),
      m_messages(messages), m_messagesToTerminal(messagesToTerminal)
{ }

void BatchRun::complain(const std::string &message) const
{
    m_messages << "talveron-batch: " << message << '\n';
}

int BatchRun::loadSettings(Settings &settings)
{
    if (!m_options.settingsPath.empty()) {
        const FileReadResult file = readWholeFile(m_options.settingsPath);
        if (!file.ok) {
            complain("cannot read the settings: " + file.error);
            return kExitFailed;
        }
        JsonReadResult parsed = parseJson(file.content);
        if (!parsed.ok() || !parsed.value.isObject()) {
            complain("the settings '" + m_options.settingsPath + "' are not a JSON object"
                + (parsed.ok() ? std::string() : ": " + parsed.error));
            return kExitBadInput;
        }
        settings = Settings(parsed.value.asObject());
    }
    const std::vector<std::string> problems = applyOptions(m_options, settings);
    for (const std::string &problem : problems)
        complain("bad value in the settings '" + m_options.settingsPath + "': " + problem);
    if (!problems.empty())
        return kExitBadInput;
    return kExitOk;
}

int BatchRun::loadInputs(Settings &settings, CalculationPipeline &pipeline)
{
    const Complaint complaint = [this](const std::string &message) { complain(message); };
    if (const int code = loadRunProfiles(settings, pipeline, complaint); code != kExitOk)
        return code;
    if (const int code = loadRunDatabase(settings, pipeline, complaint); code != kExitOk)
        return code;
    if (const int code = loadRunCompanion(settings, pipeline, complaint); code != kExitOk)
        return code;
    if (const int code = loadRunRelations(settings, pipeline, complaint); code != kExitOk)
        return code;
    return fitTableUnits(settings, m_options.tableUnits, complaint);
}

int BatchRun::refuseOutputOverInput(const Settings &settings) const
{
    if (m_options.outputPath.empty() && m_options.suiteOutputPath.empty()
        && m_options.suitePlotPath.empty())
        return kExitOk;
    RunInputs inputs;
    if (m_options.samplesPath != "-")
        inputs.add("the samples file", m_options.samplesPath);
    const std::string database = settings.text(keys::kDatabasePath);
    if (!database.empty())
        inputs.add("the database", joinPath(absolutePath(m_programDirectory), database));
    const std::string companion = settings.text(keys::kCompanionDatabasePath);
    if (!companion.empty())
        inputs.add("the companion database", joinPath(absolutePath(m_programDirectory), companion));
    inputs.add("the profile repository", settings.text(keys::kProfilePath));
    const std::string relations = settings.text(keys::kRelationsPath);
    if (!relations.empty())
        inputs.add("the relation set", joinPath(absolutePath(m_programDirectory), relations));
    inputs.add("the settings file", m_options.settingsPath);
    if (!m_options.endMembersPath.empty())
        inputs.add("the end-member library", m_options.endMembersPath);
    // The suite's files are never the run's inputs either, nor the output or each other.
    const std::string *written[]
        = { &m_options.outputPath, &m_options.suiteOutputPath, &m_options.suitePlotPath };
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            if (!written[i]->empty() && !written[j]->empty()
                && (*written[i] == *written[j] || sameFile(*written[i], *written[j]))) {
                complain("refusing to write two outputs to '" + *written[j] + "'");
                return kExitFailed;
            }
    for (const std::string *path :
        { &m_options.outputPath, &m_options.suiteOutputPath, &m_options.suitePlotPath }) {
        if (path->empty())
            continue;
        if (const std::optional<std::string> refusal = inputs.refusalFor(*path)) {
            complain("refusing to write the output to '" + *path + "': " + *refusal);
            return kExitFailed;
        }
    }
    return kExitOk;
}

std::string BatchRun::samplesName() const
{
    return m_options.samplesPath == "-" ? "<stdin>" : m_options.samplesPath;
}

bool BatchRun::readSamplesText()
{
    if (m_options.samplesPath == "-") {
        m_inputText.assign(std::istreambuf_iterator<char>(std::cin), {});
        if (std::cin.bad()) {
            complain("cannot read the samples from standard input");
            return false;
        }
        m_samplesText = m_inputText;
        return true;
    }
    FileBytesResult file = readFileBytes(m_options.samplesPath);
    if (!file.ok) {
        complain("cannot read the samples: " + file.error);
        return false;
    }
    m_fileText = std::move(file.bytes);
    m_samplesText = m_fileText.view();
    return true;
}

std::string BatchRun::provenance(const CalculationInputs &inputs,
    const CalculationPipeline &pipeline, const SamplesSurvey &survey,
    const std::string &databaseFile, const std::string &digest, double maxPercent) const
{
    // Each profile the samples use, once, with its composition; own compositions stay with their
    // lines.
    std::string profiles;
    if (pipeline.profiles())
        for (const std::string &name : survey.profiles)
            profiles += provenanceLine(
                "profile " + name, compositionText(pipeline.profiles()->find(name)));
    return provenanceLine("program", programVersion()) + provenanceLine("compiled on", buildDate())
        + provenanceLine("samples", samplesName()) + provenanceLine("database", databaseFile)
        + provenanceLine("database SHA-256", digest)
        + (pipeline.database() && pipeline.database()->metadata()
                ? metadataLines("database", *pipeline.database()->metadata())
                : std::string())
        + provenanceLine("database type", inputs.databaseType) + m_companionProvenance
        + m_relationsProvenance
        + provenanceLine(
            "profiles", pipeline.profiles() ? pipeline.profilesPath() : std::string("none"))
        + profiles + provenanceLine("table units", inputs.tableUnits)
        + provenanceLine("table power of ten",
            inputs.tableScaling ? inputs.tableScalingText + " (0 for ratios)" : "0")
        + provenanceLine("correction factor",
            inputs.correctionFactor ? numberText(*inputs.correctionFactor) : std::string("off"))
        + provenanceLine("max percent", numberText(maxPercent)) + optionProvenance()
        + endMemberProvenance(survey);
}

// The optional batch settings, each line only when its option is set.
std::string BatchRun::optionProvenance() const
{
    return (m_options.modelUncertainty ? provenanceLine(
                "model uncertainty percent", numberText(*m_options.modelUncertainty))
                                       : std::string())
        + (m_options.modelUncertaintyRatio ? provenanceLine(
               "model uncertainty of ratios percent", numberText(*m_options.modelUncertaintyRatio))
                                           : std::string())
        + (m_options.maxSigma ? provenanceLine("max sigma", numberText(*m_options.maxSigma))
                              : std::string())
        + (m_options.density ? provenanceLine("density g/cm\u00b3", numberText(*m_options.density))
                             : std::string())
        + (m_sigmaKindFields ? provenanceLine("sigma kinds", "internal and external")
                             : std::string())
        + (m_options.suite.empty() ? std::string()
                                   : provenanceLine("suite",
                                       m_options.suite + ", outliers beyond "
                                           + numberText(m_options.suiteOutlierSigmas) + " sigma"
                                           + (m_options.suiteOutputPath.empty()
                                                   ? std::string(", after the samples")
                                                   : ", in " + m_options.suiteOutputPath)))
        + (m_options.monteCarlo == 0
                ? std::string()
                : provenanceLine("monte carlo",
                      std::to_string(m_options.monteCarlo) + " draws per sample, seed "
                          + std::to_string(m_options.seed)
                          + "; the n-th sample (from 0) draws from the run seed "
                            "SplitMix64(SplitMix64(seed) xor n)")
                    + provenanceLine("monte carlo generator", monteCarloGenerator()))
        + (m_options.suitePlotPath.empty() ? std::string()
                                           : provenanceLine("suite plot", m_options.suitePlotPath))
        + provenanceLine("output",
            m_options.allRows      ? "all rows"
                : m_options.groups ? "solution groups"
                                   : "summary");
}

std::string BatchRun::endMemberProvenance(const SamplesSurvey &survey) const
{
    // A library asked for is an input of the run, recorded even when no line uses it.
    if (!survey.rawGas && m_options.endMembersPath.empty())
        return std::string();
    std::string lines = provenanceLine("end-members", m_endMembers.path)
        + provenanceLine("end-members SHA-256", m_endMembersDigest);
    for (const std::string &pick : survey.endMemberPicks)
        lines += provenanceLine("end-member pick", pick);
    return lines;
}

std::optional<BatchRun::SamplesSurvey> BatchRun::surveySamples(SampleReader &reader)
{
    std::vector<InputError> headerErrors;
    const bool headerRead = reader.start(m_samplesText, headerErrors);
    for (const InputError &error : headerErrors)
        m_messages << error.text() << '\n';
    if (!headerRead)
        return std::nullopt;
    SamplesSurvey survey;
    survey.concordanceColumns = reader.concordanceColumns();
    survey.densityColumn = reader.densityColumn();
    if (threads() > 1 && !m_options.allRows)
        return surveyInParallel(reader, std::move(survey), threads());
    Sample sample;
    InputError error;
    std::size_t lines = 0;
    for (;;) {
        if (lines++ % kBlockLines == 0)
            survey.blocks.push_back(reader.position());
        const SampleReader::Step step = reader.next(sample, error);
        if (step == SampleReader::Step::End)
            break;
        if (step == SampleReader::Step::Sample && sample.radionuclideAgeField && m_options.strict) {
            // Strict runs take no line whose inputs are left out.
            m_messages << InputError { samplesName(), sample.radionuclideAgeField->line,
                sample.radionuclideAgeField->column,
                "no exposure age from a radionuclide database" }
                              .text()
                       << '\n';
            return std::nullopt;
        }
        if (step == SampleReader::Step::Sample) {
            survey.add(sample, reader.exposureColumns());
            continue;
        }
        m_messages << error.text() << '\n';
        survey.rejectedAny = true;
        if (m_options.strict)
            return std::nullopt;
    }
    return survey;
}

unsigned BatchRun::threads() const
{
    return m_options.jobs > 0 ? m_options.jobs : std::max(1u, std::thread::hardware_concurrency());
}

std::optional<BatchRun::SamplesSurvey> BatchRun::surveyInParallel(
    SampleReader &reader, SamplesSurvey survey, unsigned threads)
{
    // Where the blocks begin, found by the reader's own steps over the lines.
    const SampleReader started = reader;
    std::size_t lines = 0;
    do {
        if (lines++ % kBlockLines == 0)
            survey.blocks.push_back(reader.position());
    } while (reader.skip());
    // What each block shows, in its order; a strict run stops after its `fatal`th line.
    struct BlockSurvey : SampleTally
    {
        std::vector<std::string> messages;
        bool fatal = false; // the last message ends a strict run
    };
    std::vector<BlockSurvey> blocks(survey.blocks.size());
    forEachIndex(blocks.size(), threads, [&](std::size_t index) {
        SampleReader blockReader = started;
        blockReader.seek(survey.blocks[index]);
        BlockSurvey &block = blocks[index];
        Sample sample;
        InputError error;
        for (std::size_t line = 0; line < kBlockLines; ++line) {
            const SampleReader::Step step = blockReader.next(sample, error);
            if (step == SampleReader::Step::End)
                break;
            if (step == SampleReader::Step::Sample && sample.radionuclideAgeField
                && m_options.strict) {
                block.messages.push_back(InputError { samplesName(),
                    sample.radionuclideAgeField->line, sample.radionuclideAgeField->column,
                    "no exposure age from a radionuclide database" }
                                             .text());
                block.fatal = true;
                return;
            }
            if (step == SampleReader::Step::Sample) {
                block.add(sample, started.exposureColumns());
                continue;
            }
            block.messages.push_back(error.text());
            block.rejectedAny = true;
            if (m_options.strict) {
                block.fatal = true;
                return;
            }
        }
    });
    for (const BlockSurvey &block : blocks) {
        for (const std::string &message : block.messages)
            m_messages << message << '\n';
        if (block.fatal)
            return std::nullopt;
        survey.add(block);
    }
    return survey;
}

void BatchRun::SampleTally::add(const Sample &sample, bool exposureColumns)
{
    ++samples;
    jointFit = jointFit || sample.hasSecond();
    // Age inputs that a radionuclide database leaves out still ask for the fields.
    exposureInputs = exposureInputs || sample.hasExposureInputs()
        || (exposureColumns && sample.radionuclideAgeField);
    if (!sample.profile().empty()
        && std::find(profiles.begin(), profiles.end(), sample.profile()) == profiles.end())
        profiles.push_back(sample.profile());
    activities = activities || sample.given(Slot::Activity);
    pairs = pairs || sample.given(Slot::PairConcentration);
    if (sample.rawGas) {
        rawGas = true;
        fedConcordance = fedConcordance || sample.concordanceCount() >= 2;
        for (const std::string &pick : sample.rawGas->separation.picks)
            if (std::find(endMemberPicks.begin(), endMemberPicks.end(), pick)
                == endMemberPicks.end())
                endMemberPicks.push_back(pick);
    }
    modelUncertainty = modelUncertainty || sample.inputs.modelUncertaintyPercent.has_value()
        || sample.inputs.modelUncertaintyRatioPercent.has_value();
    relations = relations || sample.inputs.relations.given();
}

void BatchRun::SampleTally::add(const SampleTally &later)
{
    samples += later.samples;
    rejectedAny = rejectedAny || later.rejectedAny;
    jointFit = jointFit || later.jointFit;
    exposureInputs = exposureInputs || later.exposureInputs;
    activities = activities || later.activities;
    pairs = pairs || later.pairs;
    rawGas = rawGas || later.rawGas;
    fedConcordance = fedConcordance || later.fedConcordance;
    for (const std::string &pick : later.endMemberPicks)
        if (std::find(endMemberPicks.begin(), endMemberPicks.end(), pick) == endMemberPicks.end())
            endMemberPicks.push_back(pick);
    modelUncertainty = modelUncertainty || later.modelUncertainty;
    relations = relations || later.relations;
    for (const std::string &profile : later.profiles)
        if (std::find(profiles.begin(), profiles.end(), profile) == profiles.end())
            profiles.push_back(profile);
}

int BatchRun::run(OutputSink &output)
{
    m_outputComplete = false;
    Settings settings;
    if (const int code = loadSettings(settings); code != kExitOk)
        return code;
    if (const int code = refuseOutputOverInput(settings); code != kExitOk)
        return code;
    // Why a file cannot be used goes with the tool's other messages, never into the results.
    CalculationPipeline pipeline(
        m_programDirectory, [this](const std::string &line) { m_messages << line << '\n'; });
    if (const int code = loadInputs(settings, pipeline); code != kExitOk)
        return code;
    if (!readSamplesText())
        return kExitFailed;
    CalculationInputs inputs = runInputs(
        settings, m_options.modelUncertainty, m_options.modelUncertaintyRatio, m_options.density);
    m_sigmaKindFields = inputs.sigmaKinds || m_options.sigmaKinds;
    // A suite weighs each age by its internal σ, which a model uncertainty leaves apart only
    // while it is asked for.
    inputs.sigmaKinds = m_sigmaKindFields || !m_options.suite.empty();
    // The shipped library is needed only by a samples file with raw-gas columns, which is
    // refused with the reason; one asked for must be usable.
    m_endMembers = loadRunEndMembers(m_options.endMembersPath, m_programDirectory);
    if (!m_options.endMembersPath.empty() && !m_endMembers.library) {
        complain(m_endMembers.error);
        return kExitBadInput;
    }
    SampleVocabulary vocabulary = sampleVocabulary(inputs, pipeline);
    vocabulary.endMembers = m_endMembers.library;
    vocabulary.endMembersError = m_endMembers.error + " (give one with --end-members)";
    SampleReader reader(samplesName(), std::move(vocabulary));
    const std::optional<SamplesSurvey> survey = surveySamples(reader);
    if (!survey)
        return kExitBadInput;

    const std::string databaseFile
        = joinPath(absolutePath(m_programDirectory), settings.text(keys::kDatabasePath));
    const std::optional<std::string> digest = sha256OfFile(databaseFile);
    if (!digest) {
        complain("cannot read the database '" + databaseFile + "' again");
        return kExitFailed;
    }
    if (pipeline.companion()) {
        const std::string companionFile = joinPath(
            absolutePath(m_programDirectory), settings.text(keys::kCompanionDatabasePath));
        const std::optional<std::string> companionDigest = sha256OfFile(companionFile);
        if (!companionDigest) {
            complain("cannot read the companion database '" + companionFile + "' again");
            return kExitFailed;
        }
        m_companionProvenance = provenanceLine("companion database", companionFile)
            + provenanceLine("companion database SHA-256", *companionDigest)
            + provenanceLine("companion database type", pipeline.companion()->type());
    }
    if (pipeline.relations()) {
        const std::optional<std::string> relationsDigest = sha256OfFile(pipeline.relationsPath());
        if (!relationsDigest) {
            complain("cannot read the relation set '" + pipeline.relationsPath() + "' again");
            return kExitFailed;
        }
        m_relationsProvenance
            = relationSetLines(*pipeline.relations(), pipeline.relationsPath(), *relationsDigest);
    }
    if (survey->rawGas || !m_options.endMembersPath.empty()) {
        const std::optional<std::string> libraryDigest = sha256OfFile(m_endMembers.path);
        if (!libraryDigest) {
            complain("cannot read the end-member library '" + m_endMembers.path + "' again");
            return kExitFailed;
        }
        m_endMembersDigest = *libraryDigest;
    }
    const double maxPercent = runMaxPercent(m_options.maxPercent, inputs);
    if (!m_options.noHeader)
        output.write(provenance(inputs, pipeline, *survey, databaseFile, *digest, maxPercent));
    const int code = writeResults(reader, *survey, inputs, pipeline, maxPercent, output);
    if (code == kExitBadInput && m_options.strict)
        return code;
    if (const int suiteCode = writeSuite(output); suiteCode != kExitOk)
        return suiteCode;
    m_outputComplete = true;
    return survey->rejectedAny ? kExitBadInput : code;
}

int BatchRun::writeResults(SampleReader &reader, const SamplesSurvey &survey,
    CalculationInputs inputs, CalculationPipeline &pipeline, double maxPercent, OutputSink &output)
{
    // Rows fit by the run's limits, not by the window's filters.
    setRunLimits(inputs, m_options.maxSigma, maxPercent);
    const AllRowsWriter::RunRates runRates { inputs.scaledUnits(), inputs.tableScale() };
    SampleEvaluator evaluator(pipeline, std::move(inputs), m_options.allRows);
    // The summary gains its uncertainty and age fields only in a run that has such inputs.
    const bool exposure = survey.exposureInputs || m_options.modelUncertainty
        || m_options.modelUncertaintyRatio || m_options.maxSigma;
    const SummaryWriter summary(maxPercent,
        exposure ? std::optional<double>(m_options.maxSigma.value_or(kDefaultMaxSigma))
                 : std::nullopt,
        survey.jointFit,
        { survey.concordanceColumns || survey.fedConcordance, survey.activities, survey.pairs,
            survey.densityColumn || m_options.density, survey.rawGas,
            m_sigmaKindFields
                && (survey.modelUncertainty || m_options.modelUncertainty
                    || m_options.modelUncertaintyRatio),
            m_options.monteCarlo > 0,
            survey.relations && pipeline.relations()
                ? std::make_shared<const RelationSummaryFields>(*pipeline.relations())
                : nullptr });
    AllRowsWriter allRows(summary.judgesBySigma(), runRates);
    if (m_options.allRows) {
        // One header for the whole file: the columns of every sample are known first.
        includeAllColumns(reader, evaluator, allRows);
        output.write(allRows.header());
    } else {
        output.write(m_options.groups ? summary.groupHeader() : summary.header());
    }
    const SampleWriting writing { evaluator, summary, allRows, pipeline, output };
    ProgressReporter progress(m_messages, m_messagesToTerminal, survey.samples);
    std::vector<InputError> reported; // in the survey
    reader.start(m_samplesText, reported);
    // The long form works out every sample on the whole database, whose pairing with a
    // companion is shared: it stays on one thread.
    const unsigned threads = this->threads();
    if (m_options.monteCarlo > 0) {
        // The draws of one sample run on every thread, so the samples follow one another.
        if (pipeline.profiles())
            pipeline.profiles()->buildIndexes();
        for (unsigned i = 0; i < threads; ++i)
            m_drawEvaluators.push_back(
                std::make_unique<SampleEvaluator>(pipeline, evaluator.runInputs(), false));
    }
    if (threads > 1 && !m_options.allRows && survey.samples > 1 && m_options.monteCarlo == 0) {
        const int code = writeInParallel(reader, survey, evaluator.runInputs(), pipeline, summary,
            allRows, output, progress,
            static_cast<unsigned>(std::min<std::size_t>(threads, survey.blocks.size())));
        if (code != kExitBadInput || !m_options.strict)
            progress.finish();
        return code;
    }
    int code = kExitOk;
    std::size_t done = 0;
    Sample sample;
    InputError rejected;
    for (auto step = reader.next(sample, rejected); step != SampleReader::Step::End;
         step = reader.next(sample, rejected)) {
        if (step != SampleReader::Step::Sample)
            continue;
        const bool written = writeSample(sample, writing);
        progress.advance(++done);
        if (!written) {
            code = kExitBadInput;
            if (m_options.strict)
                return code;
        }
    }
    progress.finish();
    return code;
}

void BatchRun::includeAllColumns(
    SampleReader &reader, SampleEvaluator &evaluator, AllRowsWriter &allRows)
{
    std::vector<InputError> reported; // in the survey
    reader.start(m_samplesText, reported);
    Sample sample;
    InputError rejected;
    for (auto step = reader.next(sample, rejected); step != SampleReader::Step::End;
         step = reader.next(sample, rejected))
        if (step == SampleReader::Step::Sample)
            if (const std::optional<AssembledResults> results = evaluator.evaluate(sample))
                allRows.include(*results);
}

bool BatchRun::writeSample(const Sample &sample, const SampleWriting &writing)
{
    const SampleOutcome outcome
        = workOut(sample, writing.evaluator, writing.summary, writing.allRows, writing.pipeline,
            m_drawEvaluators.empty() ? nullptr : &m_drawEvaluators, m_samplesWorkedOut++);
    if (!outcome.written) {
        m_messages << outcome.rejection << '\n';
        return false;
    }
    writing.output.write(outcome.output);
    if (outcome.suite)
        m_suiteEntries.push_back(*outcome.suite);
    return true;
}

SampleOutcome BatchRun::workOut(const Sample &sample, SampleEvaluator &evaluator,
    const SummaryWriter &summary, const AllRowsWriter &allRows, const CalculationPipeline &pipeline,
    DrawEvaluators *draws, std::size_t ordinal) const
{
    SampleOutcome outcome;
    const auto reject = [this, &outcome](std::size_t line, std::size_t column, const char *why) {
        outcome.rejection = InputError { samplesName(), line, column, why }.text();
        return outcome;
    };
    const CalculationInputs inputs = evaluator.inputsFor(sample);
    const std::optional<AssembledResults> results = evaluator.evaluate(sample, inputs);
    // Only database content off the format gets here: the lines were checked.
    if (!results)
        return reject(sample.line, 1, "the database cannot give results for this sample");
    if (SampleEvaluator::agesOutOfRange(sample, *results))
        return reject(sample.valueField(Slot::Concentration).line,
            sample.valueField(Slot::Concentration).column,
            "the concentration gives exposure ages beyond the range of numbers");
    if (const std::optional<Slot> concordance
        = SampleEvaluator::concordanceOutOfRange(sample, *results))
        return reject(sample.valueField(*concordance).line, sample.valueField(*concordance).column,
            "the concentration gives exposure ages beyond the range of numbers");
    if (m_options.allRows) {
        outcome.output = allRows.lines(sample, *results, summary.fit(results->table));
    } else if (m_options.groups) {
        outcome.output = summary.groupLines(sample, inputs, *results, gridUnits(pipeline, inputs));
    } else {
        std::optional<SampleMonteCarlo> monteCarlo;
        const SummaryWriter::GridUnits units = gridUnits(pipeline, inputs);
        if (draws && m_options.monteCarlo > 0) {
            MonteCarloRequest request;
            request.seed = drawSeed(m_options.seed, ordinal);
            request.draws = m_options.monteCarlo;
            request.threads = static_cast<unsigned>(draws->size());
            const std::optional<DrawQuantities> empirical
                = empiricalDrawQuantities(sample, pipeline, *draws);
            monteCarlo = runSampleMonteCarlo(inputs, results->table, request,
                sampleDrawEvaluation(sample, pipeline.profiles(), *draws), units.radius,
                units.depth, empirical ? &*empirical : nullptr);
        }
        outcome.output
            = summary.line(sample, inputs, *results, units, evaluator.warnings(sample, inputs),
                monteCarlo ? &*monteCarlo : nullptr, evaluator.empirical(sample, inputs, *results));
    }
    if (const SuiteQuantity *quantity = suiteQuantity(m_options.suite))
        outcome.suite = suiteEntry(sample.name, results->table, *quantity, inputs);
    outcome.written = true;
    return outcome;
}

int BatchRun::writeInParallel(const SampleReader &reader, const SamplesSurvey &survey,
    const CalculationInputs &inputs, CalculationPipeline &pipeline, const SummaryWriter &summary,
    const AllRowsWriter &allRows, OutputSink &output, ProgressReporter &progress, unsigned threads)
{
    // The threads only read what they share; lookups then find the indexes made.
    if (pipeline.profiles())
        pipeline.profiles()->buildIndexes();
    // One evaluator per thread: their caches of rates are their own.
    std::vector<std::unique_ptr<SampleEvaluator>> evaluators;
    for (unsigned i = 0; i < threads; ++i)
        evaluators.push_back(std::make_unique<SampleEvaluator>(pipeline, inputs, false));
    // Each block is read by the thread that works it out, with a copy of the started reader;
    // the outcomes are written here in the samples' order.
    SampleWorkers workers(
        threads, survey.blocks.size(), [&](std::size_t block, std::size_t worker) {
            SampleReader blockReader = reader;
            blockReader.seek(survey.blocks[block]);
            std::vector<SampleOutcome> outcomes;
            Sample sample;
            InputError rejected;
            for (std::size_t line = 0; line < kBlockLines; ++line) {
                const SampleReader::Step step = blockReader.next(sample, rejected);
                if (step == SampleReader::Step::End)
                    break;
                if (step == SampleReader::Step::Sample)
                    outcomes.push_back(
                        workOut(sample, *evaluators[worker], summary, allRows, pipeline));
            }
            return outcomes;
        });
    int code = kExitOk;
    std::size_t done = 0;
    std::vector<SampleOutcome> outcomes;
    while (workers.next(outcomes)) {
        for (const SampleOutcome &outcome : outcomes) {
            if (outcome.written)
                output.write(outcome.output);
            if (outcome.written && outcome.suite)
                m_suiteEntries.push_back(*outcome.suite);
            if (!outcome.written)
                m_messages << outcome.rejection << '\n';
            progress.advance(++done);
            if (!outcome.written) {
                code = kExitBadInput;
                if (m_options.strict)
                    return code;
            }
        }
    }
    return code;
}

int BatchRun::writeSuite(OutputSink &output)
{
    const SuiteQuantity *quantity = suiteQuantity(m_options.suite);
    if (!quantity)
        return kExitOk;
    const SuiteWriter writer(*quantity, m_options.suiteOutlierSigmas);
    if (!m_options.suitePlotPath.empty()) {
        std::vector<double> ages;
        std::vector<double> sigmas;
        for (const SuiteEntry &entry : m_suiteEntries) {
            ages.push_back(entry.age);
            sigmas.push_back(entry.sigma);
        }
        SuitePlotOptions figure;
        figure.xLabel = quantity->label + std::string(" (Ma)");
        FileOutputSink file(m_options.suitePlotPath);
        const std::optional<std::string> error = !file.ready()                 ? file.error()
            : !file.write(suitePlotSvg(ageDistribution(ages, sigmas), figure)) ? file.error()
                                                                               : file.finish();
        if (error) {
            complain("cannot write the suite plot to '" + m_options.suitePlotPath + "': " + *error);
            return kExitFailed;
        }
    }
    const std::string text = writer.header() + writer.line(m_suiteEntries);
    if (m_options.suiteOutputPath.empty()) {
        output.write(text);
        return kExitOk;
    }
    FileOutputSink file(m_options.suiteOutputPath);
    if (!file.ready() || !file.write(text)) {
        complain("cannot write the suite to '" + m_options.suiteOutputPath + "': " + file.error());
        return kExitFailed;
    }
    if (const std::optional<std::string> error = file.finish()) {
        complain("cannot write the suite to '" + m_options.suiteOutputPath + "': " + *error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace talveron::batch
