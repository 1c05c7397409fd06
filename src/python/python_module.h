#pragma once

#include "batch/sample.h"
#include "batch/summary_writer.h"
#include "data/calculation/calculation_inputs.h"
#include "data/relations/empirical_results.h"
#include "data/results/result_assembly.h"
#include "pipeline/sample_monte_carlo.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talveron::python {

// The module's exception classes, made once at import: Error, and below it InputError (also a
// ValueError) and FileError (also an OSError).
struct Exceptions
{
    PyObject *error = nullptr;
    PyObject *inputError = nullptr;
    PyObject *fileError = nullptr;
};
extern Exceptions g_exceptions;

// Raises `type` with `message` and the attributes given (absent ones are None).
[[noreturn]] void raise(PyObject *type, const std::string &message,
    const std::optional<std::string> &argument = std::nullopt,
    const std::optional<std::string> &file = std::nullopt, std::optional<std::size_t> line = {},
    std::optional<std::size_t> column = {});

// A message as a Python text: bytes that are not UTF-8 (a file name, a field) still show.
pybind11::str readableText(const std::string &text);

// The module's exception classes, made and added to the module.
void bindExceptions(pybind11::module_ &module);

// One sample's results with what its summary line needs.
struct Result
{
    batch::Sample sample;
    CalculationInputs inputs;
    AssembledResults results;
    std::vector<std::string> warnings;
    batch::SummaryWriter::GridUnits gridUnits;
    double maxPercent = 0.0;
    std::optional<double> summarySigma; // the summary's σ limit when it has exposure fields
    bool jointFit = false;
    bool masses = false; // the summary gives masses: the sample has a density
    bool concordance = false; // the summary has the concordance fields
    // With monte_carlo=N: the draws of the sample and their seed.
    std::optional<SampleMonteCarlo> monteCarlo;
    std::uint64_t monteCarloSeed = 0;
    // With a relation set and an x: what the relations give, and the summary's fields of them.
    std::optional<relations::EmpiricalResults> empirical;
    std::shared_ptr<const batch::RelationSummaryFields> relationFields;
};

// The Result class and the column keys.
void bindResult(pybind11::module_ &module);

// The Relations class, and a result's empirical rates as a dict (None without them).
void bindRelations(pybind11::module_ &module);
pybind11::object empiricalOf(const Result &result);
// A file's metadata texts as a dict (empty without them).
pybind11::dict metadataDict(const std::optional<DatabaseMetadata> &metadata);

// The SolutionGroup class, and a result's groups as talveron-batch --groups gives them.
void bindSolutionGroup(pybind11::module_ &module);
pybind11::list groupsOf(const Result &result);

} // namespace talveron::python
