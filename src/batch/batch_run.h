#pragma once

#include "batch/batch_options.h"
#include "pipeline/calculation_pipeline.h"
#include "settings/settings.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace talveron::batch {

// One run of the tool: reads the settings, the repository, the database and the samples, works
// out every sample and composes the whole output in memory, so that a failure part way never
// leaves half a file behind.
class BatchRun
{
public:
    // `programDirectory` is the base of a relative database path stored in a settings file (the
    // window's rule); `messages` receives errors and progress.
    BatchRun(BatchOptions options, std::string programDirectory, std::ostream &messages,
        bool messagesToTerminal);

    // Returns the exit code; output() holds the text to write unless the run stopped early.
    int run();
    const std::optional<std::string> &output() const { return m_output; }

    // Writes the output whole: through a temporary file that replaces `path`, or to standard
    // output when `path` is empty. Returns the exit code of the write.
    static int writeOutput(
        const std::string &text, const std::string &path, std::ostream &messages);

private:
    int loadSettings(Settings &settings);
    int loadInputs(Settings &settings, CalculationPipeline &pipeline);
    std::optional<std::string> readSamplesText();
    // The "# key: value" lines that say what produced the output.
    std::string provenance(const Settings &settings, const CalculationPipeline &pipeline,
        const std::string &samplesName, const std::string &databaseFile, const std::string &digest,
        double maxPercent) const;
    void complain(const std::string &message) const;

    BatchOptions m_options;
    std::string m_programDirectory;
    std::ostream &m_messages;
    bool m_messagesToTerminal;
    std::optional<std::string> m_output;
};

} // namespace talveron::batch
