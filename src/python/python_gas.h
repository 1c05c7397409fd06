#pragma once

#include "batch/end_member_setup.h"
#include "batch/sample.h"
#include "python/python_keyword_fields.h"

#include <pybind11/pybind11.h>

#include <string>

// Measured noble gases before separation: the EndMembers class, deconvolve_ne and deconvolve_ar,
// and calculate's raw-gas keywords.
namespace talveron::python {

// An end-member library read once.
struct EndMembersHandle
{
    batch::RunEndMembers run;
};

// The library that the end_members keyword names: an EndMembers, a path, or None for the shipped
// one. `asked` tells whether one was named.
struct EndMembersChoice
{
    std::string path; // empty: none found
    bool asked = false;
};
EndMembersChoice endMembersChoice(const pybind11::handle &given);

// Reads the library of a choice (without the interpreter); the error names the keyword.
batch::RunEndMembers loadEndMembers(const EndMembersChoice &choice);

// calculate's raw-gas keywords (ne22, ne20_22, ..., trapped_he) as the samples file's columns;
// `end_members` is taken out into `endMembers`. Any other keyword is refused as Python refuses an
// unexpected one.
void addGasFields(KeywordFields &fields, const pybind11::dict &gas, pybind11::object &endMembers);

// A line's raw gas as calculate()'s keywords (the samples file's column names).
void addRawGasArguments(pybind11::dict &arguments, const deconvolution::RawGasInputs &gas);

// A sample's separation as a dict (None without raw gas).
pybind11::object separationOf(const batch::Sample &sample);

void bindGas(pybind11::module_ &module);

} // namespace talveron::python
