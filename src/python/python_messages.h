#pragma once

#include "batch/batch_options.h"
#include "batch/run_setup.h"
#include "core/diagnostics.h"
#include "python/python_module.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talveron::python {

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

[[noreturn]] inline void raiseForExitCode(int code, const Messages &messages)
{
    raise(code == batch::kExitFailed ? g_exceptions.fileError : g_exceptions.inputError,
        messages.joined());
}

// What went wrong in a calculation, raised once the interpreter is held again.
struct Failure
{
    PyObject *type;
    std::string message;
    std::optional<std::string> argument;
};

// The lines a successful set-up reported (a companion isotope left out, say), taken while the
// database's mutex is held; a failure's lines went into its exception already.
std::vector<std::string> takeLines(const Messages &messages);

// Each line as a Python warning (UserWarning), as the tool prints it on standard error.
void warnAbout(const std::vector<std::string> &lines);

} // namespace talveron::python
