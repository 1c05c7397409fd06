#include "python/python_database.h"

#include "batch/batch_options.h"
#include "core/file_io.h"
#include "data/radionuclides/half_lives.h"
#include "python/python_conversions.h"
#include "python/python_module.h"
#include "settings/settings_keys.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace talveron::python {

DatabaseHandle::DatabaseHandle(const std::string &path)
{
    m_pipeline.emplace(absolutePath("."), m_messages.sink());
    batch::BatchOptions options;
    options.databasePath = path;
    int code = batch::kExitOk;
    {
        py::gil_scoped_release release;
        batch::applyOptions(options, m_settings);
        code = batch::loadRunDatabase(m_settings, *m_pipeline, m_messages.complaint());
    }
    if (code != batch::kExitOk)
        raiseForExitCode(code, m_messages);
    m_messages.lines->clear();
    m_path = m_settings.text(keys::kDatabasePath);
}

namespace {

// The grid of an isotope, the first by default.
py::dict gridOf(const DatabaseHandle &d, const std::optional<std::string> &isotope)
{
    const Database &database = d.database();
    const IsotopeEntry *entry = isotope ? database.isotope(*isotope)
        : database.isotopes().empty()   ? nullptr
                                        : &database.isotopes().front();
    if (!entry)
        throw py::key_error(isotope.value_or(""));
    py::dict grid;
    grid["radius"] = toArray(entry->radius);
    grid["depth_start"] = toArray(entry->depthstart);
    grid["depth_stop"] = toArray(entry->depthstop);
    grid["radius_units"] = entry->radiusUnits;
    grid["depth_units"] = entry->depthstartUnits;
    return grid;
}

const IsotopeEntry &entryOf(const DatabaseHandle &d, const std::string &isotope)
{
    const IsotopeEntry *entry = d.database().isotope(isotope);
    if (!entry)
        throw py::key_error(isotope);
    return *entry;
}

py::dict ratesOf(const DatabaseHandle &d, const std::string &isotope)
{
    py::dict rates;
    for (const ElementRateEntry &element : entryOf(d, isotope).elements)
        rates[py::str(element.element)] = toArray(element.rates);
    return rates;
}

py::dict rateUnitsOf(const DatabaseHandle &d, const std::string &isotope)
{
    py::dict units;
    for (const ElementRateEntry &element : entryOf(d, isotope).elements)
        units[py::str(element.element)]
            = element.units ? py::object(py::str(*element.units)) : py::none();
    return units;
}

py::tuple halfLifeTuple(const DatabaseHandle &d, const std::string &isotope)
{
    const std::optional<HalfLife> halfLife = halfLifeOf(d.database(), isotope);
    if (!halfLife)
        throw py::key_error(isotope);
    return py::make_tuple(halfLife->years, halfLife->sigmaYears, halfLife->source);
}

// What the file holds per isotope: its grid, rates and their units, and half-life.
void bindTables(py::class_<DatabaseHandle> &database)
{
    database
        .def("grid", &gridOf, py::arg("isotope") = py::none(),
            "The grid of an isotope (the first by default): dict of radius, depth_start, "
            "depth_stop (numpy arrays, in radius_units and depth_units, usually cm).")
        .def("rates", &ratesOf, py::arg("isotope"),
            "An isotope's production rate per unit of each element, as the file holds it: dict "
            "of element -> numpy array, one value per grid row (see rate_units).")
        .def("rate_units", &rateUnitsOf, py::arg("isotope"),
            "The units of each element's rates (e.g. ccSTP/g/Ma).")
        .def("half_life", &halfLifeTuple, py::arg("isotope"),
            "A radionuclide's half-life as the calculation uses it: (value, sigma, source), "
            "value and its 1σ in years (a), source a text; the database's own halfLife entry "
            "when it gives one, else the built-in table's. Also takes 'Be-10', 'Be10'. Raises "
            "KeyError for a nuclide the table does not hold.");
}

} // namespace

void bindDatabase(py::module_ &module)
{
    py::class_<DatabaseHandle> database(module, "Database",
        "A production-rate database (JSON). Its type comes from its file name, which must "
        "contain 'noblegases' or 'radionuclides'. Raises FileError when it cannot be read, "
        "InputError when its content cannot be used.");
    database
        .def(py::init([](const py::object &path) {
            return std::make_unique<DatabaseHandle>(pathArgument(path, "path"));
        }),
            py::arg("path"))
        .def_property_readonly(
            "path", [](const DatabaseHandle &d) { return pathObject(d.path()); },
            "The database file, absolute.")
        .def_property_readonly(
            "type", [](const DatabaseHandle &d) { return d.database().type(); },
            "'NobleGases' or 'Radionuclides'.")
        .def_property_readonly(
            "isotopes", [](const DatabaseHandle &d) { return d.pipeline().isotopeNames(); },
            "The isotopes, in the file's order.")
        .def_property_readonly(
            "elements", [](const DatabaseHandle &d) { return d.pipeline().elementNames(); },
            "Every element that some isotope has rates for.")
        .def_property_readonly(
            "units",
            [](const DatabaseHandle &d) { return unitsForDatabaseType(d.database().type()); },
            "The table units this type of database offers; the first is the default.");
    bindTables(database);
    database.def_property_readonly(
        "metadata", [](const DatabaseHandle &d) { return metadataDict(d.database().metadata()); },
        "Where the rates came from: the file's metadata texts (model, reference, doi, version, "
        "gcrNormalisation, notes) as a dict; empty when the file has none.");
    database.def("__repr__", [](const DatabaseHandle &d) {
        return readableText("<talveron.Database " + d.database().type() + " '" + d.path() + "', "
            + std::to_string(d.database().isotopes().size()) + " isotopes>");
    });
}

} // namespace talveron::python
