#pragma once

#include "core/json_value.h"
#include "core/numeric_column.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

// Values between the calculation's types and Python's.
namespace talveron::python {

pybind11::object toPython(const JsonValue &value);
pybind11::array_t<double> toArray(const std::optional<NumericColumn> &column);
// A path keyword (a text, bytes or os.PathLike) as the file system's bytes: a file name that is
// not UTF-8 reaches the file as Python names it (os.fsencode), instead of failing to convert.
std::string pathArgument(const pybind11::handle &path, const char *argument);
// A path as Python names files (os.fsdecode): bytes that are not UTF-8 stay as they were.
pybind11::object pathObject(const std::string &path);

} // namespace talveron::python
