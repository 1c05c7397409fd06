// talveron.Relations (a relation-set file of empirical production rates), a result's empirical
// rates as a dict, and a file's metadata as a dict.
#include "python/python_relations.h"
#include "core/file_io.h"
#include "data/relations/empirical_rate.h"
#include "data/relations/relation_set_reader.h"
#include "python/python_module.h"

#include <pybind11/stl.h>

#include <cmath>

namespace py = pybind11;

namespace talveron::python {

namespace {

py::object numberOrNone(const std::optional<double> &value)
{
    return value && !std::isnan(*value) ? py::object(py::float_(*value)) : py::none();
}

const relations::NuclideRelation &relationOf(const RelationsHandle &handle, const std::string &name)
{
    const relations::NuclideRelation *relation = handle.set->nuclide(name);
    if (!relation)
        throw py::key_error(name);
    return *relation;
}

py::dict nuclideDict(const relations::EmpiricalNuclide &nuclide)
{
    py::dict entry;
    const bool ok = nuclide.rate.ok();
    entry["rate"] = ok ? py::object(py::float_(nuclide.rate.value)) : py::none();
    entry["rate_sigma"] = ok ? py::object(py::float_(nuclide.rate.sigma)) : py::none();
    entry["units"] = relations::relationUnitsText(*nuclide.relation);
    entry["factor"] = ok ? py::object(py::float_(nuclide.rate.factor)) : py::none();
    entry["outside_calibrated_range"] = ok && nuclide.rate.outsideCalibratedRange;
    entry["message"] = nuclide.rate.message;
    entry["concentration"] = numberOrNone(nuclide.concentration);
    entry["concentration_sigma"] = numberOrNone(nuclide.concentrationSigma);
    entry["age"] = nuclide.age ? py::object(py::float_(nuclide.age->value)) : py::none();
    entry["age_sigma"] = nuclide.age ? py::object(py::float_(nuclide.age->sigma)) : py::none();
    return entry;
}

} // namespace

py::dict metadataDict(const std::optional<DatabaseMetadata> &metadata)
{
    py::dict texts;
    if (metadata)
        for (const auto &[key, text] : metadata->fields)
            texts[py::str(key)] = text;
    return texts;
}

py::object empiricalOf(const Result &result)
{
    if (!result.empirical)
        return py::none();
    const relations::EmpiricalResults &r = *result.empirical;
    py::dict empirical;
    empirical["class"] = r.chemistryClass;
    empirical["class_from"] = r.classFrom;
    empirical["measured_x"] = r.measuredX;
    empirical["x"] = r.x;
    empirical["sigma_x"] = r.sigmaX;
    empirical["sodium_share"]
        = r.sodium ? py::object(py::float_(r.sodium->sodiumShare)) : py::none();
    empirical["shift"] = r.sodium ? py::object(py::float_(r.sodium->shift)) : py::none();
    py::dict nuclides;
    for (const relations::EmpiricalNuclide &nuclide : r.nuclides)
        nuclides[py::str(nuclide.relation->nuclide)] = nuclideDict(nuclide);
    empirical["nuclides"] = nuclides;
    empirical["t3_over_t21"] = numberOrNone(r.t3OverT21);
    empirical["t3_over_t21_sigma"] = numberOrNone(r.t3OverT21Sigma);
    empirical["t38_over_t21"] = numberOrNone(r.t38OverT21);
    empirical["possible_3he_loss"] = r.possibleHeliumLoss;
    empirical["bern_line"] = numberOrNone(r.bernRatio);
    empirical["measured_3he_21ne"] = numberOrNone(r.measuredHeliumNeon);
    if (r.gridP21) {
        py::dict grid;
        grid["best"] = numberOrNone(r.gridP21->best);
        grid["min"] = numberOrNone(r.gridP21->fitting.low);
        grid["max"] = numberOrNone(r.gridP21->fitting.high);
        grid["rows"] = r.gridP21->rows;
        empirical["grid_p21"] = grid;
    } else {
        empirical["grid_p21"] = py::none();
    }
    empirical["notes"] = r.notes;
    return empirical;
}

void bindRelations(py::module_ &module)
{
    py::class_<RelationsHandle>(module, "Relations",
        "A relation set of empirical production rates P(x, class) = F(class)·g(x) in the "
        "shielding indicator x = (22Ne/21Ne)c (JSON; examples/relations/eugster1988.json is "
        "the standard set). Raises FileError when it cannot be read, InputError with the line "
        "naming the member at fault when it is no relation set.")
        .def(py::init([](const py::object &path) {
            const std::string given
                = py::module_::import("os").attr("fspath")(path).cast<std::string>();
            const std::string full = absolutePath(given);
            relations::RelationSetReadResult read;
            {
                py::gil_scoped_release release;
                read = relations::loadRelationSet(full);
            }
            if (!read.ok())
                raise(readWholeFile(full).ok ? g_exceptions.inputError : g_exceptions.fileError,
                    read.error, "path");
            return RelationsHandle { full,
                std::make_shared<const relations::RelationSet>(std::move(*read.set)) };
        }),
            py::arg("path"))
        .def_property_readonly(
            "path",
            [](const RelationsHandle &r) {
                return py::module_::import("pathlib").attr("Path")(r.path);
            },
            "The file, absolute.")
        .def_property_readonly(
            "name", [](const RelationsHandle &r) { return r.set->name; }, "The set's title.")
        .def_property_readonly(
            "citation", [](const RelationsHandle &r) { return r.set->source.citation; },
            "The publication the relations come from.")
        .def_property_readonly(
            "doi",
            [](const RelationsHandle &r) {
                return r.set->source.doi.empty() ? py::object(py::none())
                                                 : py::object(py::str(r.set->source.doi));
            },
            "Its DOI, or None.")
        .def_property_readonly(
            "checked", [](const RelationsHandle &r) { return r.set->source.checked; },
            "What of the source was checked, and what not.")
        .def_property_readonly(
            "metadata", [](const RelationsHandle &r) { return metadataDict(r.set->metadata); },
            "The file's metadata texts (model, reference, doi, ...) as a dict.")
        .def_property_readonly(
            "nuclides",
            [](const RelationsHandle &r) {
                std::vector<std::string> names;
                for (const relations::NuclideRelation &relation : r.set->nuclides)
                    names.push_back(relation.nuclide);
                return names;
            },
            "The nuclides, in the file's order.")
        .def_property_readonly(
            "classes", [](const RelationsHandle &r) { return r.set->classes(); },
            "Every chemistry class some relation has a factor for.")
        .def_property_readonly(
            "profiles",
            [](const RelationsHandle &r) {
                py::dict profiles;
                for (const auto &[profile, chemistryClass] : r.set->profileClasses)
                    profiles[py::str(profile)] = chemistryClass;
                return profiles;
            },
            "Profile name -> class, for samples given by a profile.")
        .def(
            "equation",
            [](const RelationsHandle &r, const std::string &nuclide) {
                return relationOf(r, nuclide).form.text();
            },
            py::arg("nuclide"), "The relation as text: 'F·1.61/(21.77x − 19.32)'.")
        .def(
            "units",
            [](const RelationsHandle &r, const std::string &nuclide) {
                return relations::relationUnitsText(relationOf(r, nuclide));
            },
            py::arg("nuclide"), "The units of its rates: '10^-8 ccSTP/g/Ma'.")
        .def(
            "calibrated_range",
            [](const RelationsHandle &r, const std::string &nuclide) {
                const relations::CalibratedRange &range = relationOf(r, nuclide).range;
                return py::make_tuple(range.min, range.max, range.source);
            },
            py::arg("nuclide"), "(min, max, source): the x the relation was calibrated over.")
        .def(
            "rate",
            [](const RelationsHandle &r, const std::string &nuclide, double x,
                const std::string &chemistryClass, double sigmaX) {
                const relations::EmpiricalRate rate
                    = relations::evaluateRate(relationOf(r, nuclide), chemistryClass, x, sigmaX);
                if (!rate.ok())
                    raise(g_exceptions.inputError, rate.message);
                if (rate.outsideCalibratedRange
                    && PyErr_WarnEx(PyExc_UserWarning, rate.message.c_str(), 1) != 0)
                    throw py::error_already_set();
                return py::make_tuple(rate.value, rate.sigma);
            },
            py::arg("nuclide"), py::arg("x"), py::arg("chemistry_class"), py::arg("sigma_x") = 0.0,
            "(P, sigma) of a nuclide at x for a class, in units(nuclide); sigma = |dP/dx|·sigma_x. "
            "An x at or below a reciprocal form's pole or a class without a factor raises "
            "InputError; an x outside the calibrated range gives the rate with a UserWarning.")
        .def(
            "bern_line",
            [](const RelationsHandle &r, double x) {
                return r.set->bernLine ? py::object(py::float_(r.set->bernLine->ratio(x)))
                                       : py::object(py::none());
            },
            py::arg("x"), "(3He/21Ne)c on the set's Bern-plot line at x, or None without one.")
        .def("__repr__", [](const RelationsHandle &r) {
            return "<talveron.Relations '" + r.set->name + "', "
                + std::to_string(r.set->nuclides.size()) + " nuclides>";
        });
}

} // namespace talveron::python
