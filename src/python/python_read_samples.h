#pragma once

#include <pybind11/pybind11.h>

namespace talveron::python {

// The read_samples() function: a samples file as one dict of calculate()'s keywords per line.
void bindReadSamples(pybind11::module_ &module);

} // namespace talveron::python
