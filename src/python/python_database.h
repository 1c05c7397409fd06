#pragma once

#include "batch/sample_checker.h"
#include "batch/sample_evaluator.h"
#include "data/calculation/calculation_inputs.h"
#include "pipeline/calculation_pipeline.h"
#include "python/python_calculation_options.h"
#include "python/python_messages.h"
#include "settings/settings.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace talveron::python {

// The production-rate database, loaded once, and the calculation last set up on it.
class DatabaseHandle
{
public:
    // Raises FileError when the file cannot be read, InputError when its content cannot be used.
    explicit DatabaseHandle(const std::string &path);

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

// The Database class.
void bindDatabase(pybind11::module_ &module);

} // namespace talveron::python
