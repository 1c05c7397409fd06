#pragma once

#include <pybind11/pybind11.h>

namespace talveron::python {

struct Result;

// suite_statistics(), suite(), age_distribution() and plot_suite().
void bindUncertainty(pybind11::module_ &module);

// A result's Monte Carlo run as a dict; None without one.
pybind11::object monteCarloOf(const Result &result);

} // namespace talveron::python
