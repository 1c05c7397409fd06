#pragma once

#include "batch/all_rows_writer.h"
#include "batch/batch_options.h"
#include "batch/end_member_setup.h"
#include "batch/output_sink.h"
#include "batch/sample_evaluator.h"
#include "batch/sample_reader.h"
#include "batch/sample_workers.h"
#include "batch/summary_writer.h"
#include "core/file_bytes.h"
#include "data/calculation/calculation_inputs.h"
#include "pipeline/calculation_pipeline.h"
#include "settings/settings.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talveron::batch {

class ProgressReporter;

// One run of the tool: reads the settings, the repository, the database and the samples, then
// works out each sample and writes its lines to the output straight away. The samples are read
// twice: once to report every rejected line before any result (and to learn what the summary's
// header needs), then again to work them out one at a time, so memory follows the input, not the
// output.
class BatchRun
{
public:
    // `programDirectory` is the base of a relative database path stored in a settings file (the
    // window's rule); `messages` receives errors and progress.
    BatchRun(BatchOptions options, std::string programDirectory, std::ostream &messages,
        bool messagesToTerminal);

    // Returns the exit code. outputComplete() tells whether `output` received the whole output;
    // a run that stops early leaves it unfinished (a file then keeps its old content).
    int run(OutputSink &output);
    bool outputComplete() const { return m_outputComplete; }

private:
    // What reading every line once showed.
    // What the lines of a file, or of one block of it, ask of the run.
    struct SampleTally
    {
        std::size_t samples = 0; // the lines that passed
        bool rejectedAny = false;
        bool jointFit = false; // some sample has a second measurement
        bool exposureInputs = false; // some sample gives an uncertainty or exposure-age input
        std::vector<std::string> profiles; // the repository profiles used, in order of first use
        bool activities = false; // some sample has a radionuclide's activity
        bool pairs = false; // some sample has a pair's stable concentration
        bool rawGas = false; // some sample has measured noble gases to separate
        // Some sample has two or more concordance concentrations from its separated gas.
        bool fedConcordance = false;
        std::vector<std::string> endMemberPicks; // in order of first use
        bool modelUncertainty = false; // some sample has a model uncertainty of its own
        bool relations = false; // some sample gives x for the empirical relations

        void add(const Sample &sample, bool exposureColumns);
        // The tally of the lines that follow this one's.
        void add(const SampleTally &later);
    };
    struct SamplesSurvey : SampleTally
    {
        bool densityColumn = false;
        bool concordanceColumns = false; // the header names an age-concordance column
        // Where each block of kBlockLines lines begins, so that threads can read the blocks
        // side by side.
        std::vector<CsvRecordReader::Position> blocks;
    };
    static constexpr std::size_t kBlockLines = 256;

    int loadSettings(Settings &settings);
    int loadInputs(Settings &settings, CalculationPipeline &pipeline);
    // With -o: exit 1 when the output would replace one of the run's inputs.
    int refuseOutputOverInput(const Settings &settings) const;
    bool readSamplesText();
    // Reports every rejected line (only the first with --strict); absent when the run stops.
    std::optional<SamplesSurvey> surveySamples(SampleReader &reader);
    // The same, the blocks read side by side on `threads` threads.
    std::optional<SamplesSurvey> surveyInParallel(
        SampleReader &reader, SamplesSurvey survey, unsigned threads);
    // The threads that work out the samples.
    unsigned threads() const;
    // What writing a sample's lines takes.
    struct SampleWriting
    {
        SampleEvaluator &evaluator;
        const SummaryWriter &summary;
        AllRowsWriter &allRows;
        const CalculationPipeline &pipeline;
        OutputSink &output;
    };
    // Works out every sample once to learn the columns of the long form.
    void includeAllColumns(
        SampleReader &reader, SampleEvaluator &evaluator, AllRowsWriter &allRows);
    // Works out every sample and writes its lines; the exit code.
    int writeResults(SampleReader &reader, const SamplesSurvey &survey, CalculationInputs inputs,
        CalculationPipeline &pipeline, double maxPercent, OutputSink &output);
    // Works out one sample and writes its lines; false when it cannot (the reason printed).
    bool writeSample(const Sample &sample, const SampleWriting &writing);
    // Works out one sample: its lines, or why it has none. Touches nothing shared, so that
    // threads, each with its own evaluator, can work out samples side by side.
    // With --monte-carlo, `draws` holds one evaluator per thread of the draws and `ordinal` the
    // sample's place among the samples worked out, from which its draws are seeded.
    using DrawEvaluators = std::vector<std::unique_ptr<SampleEvaluator>>;
    SampleOutcome workOut(const Sample &sample, SampleEvaluator &evaluator,
        const SummaryWriter &summary, const AllRowsWriter &allRows,
        const CalculationPipeline &pipeline, DrawEvaluators *draws = nullptr,
        std::size_t ordinal = 0) const;
    // writeResults' loop on `threads` threads, with the same output and messages in the same
    // order; the exit code.
    int writeInParallel(const SampleReader &reader, const SamplesSurvey &survey,
        const CalculationInputs &inputs, CalculationPipeline &pipeline,
        const SummaryWriter &summary, const AllRowsWriter &allRows, OutputSink &output,
        ProgressReporter &progress, unsigned threads);
    // The "# key: value" lines that say what produced the output.
    std::string provenance(const CalculationInputs &inputs, const CalculationPipeline &pipeline,
        const SamplesSurvey &survey, const std::string &databaseFile, const std::string &digest,
        double maxPercent) const;
    // The end-member library and its picks, in a run where some sample has raw gas.
    std::string endMemberProvenance(const SamplesSurvey &survey) const;
    // The lines of the optional settings and the output kind.
    std::string optionProvenance() const;
    void complain(const std::string &message) const;
    std::string samplesName() const;

    BatchOptions m_options;
    std::string m_programDirectory;
    std::ostream &m_messages;
    bool m_messagesToTerminal;
    // The samples text, kept whole while the run reads it twice: a file's bytes or standard input.
    FileBytes m_fileText;
    std::string m_inputText;
    std::string_view m_samplesText;
    std::string m_companionProvenance; // its "#" lines, while a companion database is used
    std::string m_relationsProvenance; // likewise for a relation set
    RunEndMembers m_endMembers;
    std::string m_endMembersDigest; // while some sample has raw gas
    bool m_outputComplete = false;
    // The samples' fields of internal and external σ are asked for (the evaluation may still
    // give the internal σ for a suite).
    bool m_sigmaKindFields = false;
    // With --suite: each written sample's age and internal σ, in the samples' order.
    std::vector<SuiteEntry> m_suiteEntries;
    // With --monte-carlo: the draws' evaluators and the samples worked out so far.
    DrawEvaluators m_drawEvaluators;
    std::size_t m_samplesWorkedOut = 0;
    // Writes the suite's lines after the samples or into their own file; the exit code.
    int writeSuite(OutputSink &output);
};

} // namespace talveron::batch
