#include "python/python_messages.h"

namespace py = pybind11;

namespace talveron::python {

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

} // namespace talveron::python
