#include "python/python_gas.h"

#include "batch/raw_gas_fields.h"
#include "python/python_module.h"

#include <pybind11/stl.h>

#include <cmath>
#include <limits>

namespace py = pybind11;

namespace talveron::python {

namespace {

using deconvolution::RawGasInputs;
using deconvolution::RawGasSeparation;
using deconvolution::Uncertain;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string pathText(const py::handle &path, const char *argument)
{
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path)
        && !py::hasattr(path, "__fspath__"))
        raise(PyExc_TypeError,
            std::string(argument) + ": a path is needed (a text, bytes or os.PathLike), not "
                + py::str(py::type::of(path).attr("__name__")).cast<std::string>(),
            argument);
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// The directory an installed program would be in: the shipped files are below its prefix.
std::string prefixProgramDirectory()
{
    return py::str(py::module_::import("sys").attr("prefix")).cast<std::string>() + "/bin";
}

const EndMembersHandle &handleFor(const EndMembersChoice &choice, EndMembersHandle &read)
{
    read.run = loadEndMembers(choice);
    if (!read.run.library)
        raise(choice.asked ? g_exceptions.inputError : g_exceptions.fileError,
            "end_members: " + read.run.error, "end_members");
    return read;
}

// A separated value with its σ, as (value, sigma) members of `out`; NaN where there is none.
void put(py::dict &out, const char *name, const std::optional<Uncertain> &value)
{
    out[name] = value ? value->value : kNaN;
    out[(std::string(name) + "_sigma").c_str()] = value ? value->sigma : kNaN;
}

py::list texts(const std::vector<std::string> &lines)
{
    py::list list;
    for (const std::string &line : lines)
        list.append(line);
    return list;
}

py::dict describe(const RawGasSeparation &separation)
{
    py::dict out;
    const auto neon = [&](const deconvolution::NeonQuantity &q) {
        return separation.neon && separation.neon->ok ? std::optional<Uncertain>(q.result)
                                                      : std::nullopt;
    };
    const auto argon = [&](const deconvolution::ArgonQuantity &q) {
        return separation.argon && separation.argon->ok ? std::optional<Uncertain>(q.result)
                                                        : std::nullopt;
    };
    if (separation.neon) {
        const deconvolution::NeonDeconvolution &ne = *separation.neon;
        put(out, "f22", neon(ne.f22));
        put(out, "ne22_21_c", neon(ne.ne22_21c));
        put(out, "ne21_22_c", neon(ne.ne21_22c));
        put(out, "ne21_c", neon(ne.ne21c));
        put(out, "ne22_c", neon(ne.ne22c));
        put(out, "ne20_t", neon(ne.ne20t));
    }
    if (separation.argon) {
        const deconvolution::ArgonDeconvolution &ar = *separation.argon;
        put(out, "f38", argon(ar.f38));
        put(out, "ar38_c", argon(ar.ar38c));
        put(out, "ar36_c", argon(ar.ar36c));
    }
    if (separation.helium)
        put(out, "he3_c", separation.he3c());
    const std::vector<std::string> refusals = separation.refusals();
    std::string refusal;
    for (const std::string &line : refusals)
        refusal += (refusal.empty() ? "" : "; ") + line;
    out["refusal"] = refusals.empty() ? py::object(py::none()) : py::object(py::str(refusal));
    out["flags"] = texts(separation.flags());
    out["picks"] = texts(separation.picks);
    return out;
}

// Numbers of a deconvolve_ call into a value with its σ; None is not given.
Uncertain uncertain(const py::object &value, double sigma, const char *argument)
{
    if (value.is_none())
        return Uncertain {};
    if (!std::isfinite(sigma) || sigma < 0.0)
        raise(g_exceptions.inputError, std::string(argument) + "_sigma: a number ≥ 0 is needed",
            std::string(argument) + "_sigma");
    return Uncertain { value.cast<double>(), sigma };
}

py::dict separate(const RawGasInputs &inputs, const py::object &endMembers)
{
    EndMembersHandle read;
    const EndMembersHandle &handle = py::isinstance<EndMembersHandle>(endMembers)
        ? endMembers.cast<const EndMembersHandle &>()
        : handleFor(endMembersChoice(endMembers), read);
    const RawGasSeparation separation = separateRawGas(inputs, *handle.run.library);
    if (separation.problem) {
        static const char *const kArguments[]
            = { "ne22", "ne20_22", "ne21_22", "trapped_ne", "cosmogenic_ne20_22", "ar38", "ar36_38",
                  "trapped_ar", "cosmogenic_ar36_38", "he3", "he4", "trapped_he" };
        const char *argument = kArguments[static_cast<std::size_t>(separation.problem->part)];
        raise(g_exceptions.inputError, std::string(argument) + ": " + separation.problem->message,
            argument);
    }
    return describe(separation);
}

py::dict valueDict(const deconvolution::EndMemberValue &value, const std::string &source)
{
    py::dict out;
    out["value"] = value.value;
    out["sigma"] = value.uncertain().sigma;
    out["range"] = value.range ? py::object(py::make_tuple(value.range->first, value.range->second))
                               : py::object(py::none());
    out["source"] = source;
    return out;
}

} // namespace

EndMembersChoice endMembersChoice(const py::handle &given)
{
    if (given.is_none())
        return { batch::shippedEndMemberPath(prefixProgramDirectory()), false };
    if (py::isinstance<EndMembersHandle>(given))
        return { given.cast<const EndMembersHandle &>().run.path, true };
    return { pathText(given, "end_members"), true };
}

batch::RunEndMembers loadEndMembers(const EndMembersChoice &choice)
{
    if (choice.path.empty()) {
        batch::RunEndMembers none;
        none.error = "the shipped end-member library is not installed";
        return none;
    }
    return batch::loadRunEndMembers(choice.path, std::string());
}

void addGasFields(KeywordFields &fields, const py::dict &gas, py::object &endMembers)
{
    for (const auto &[key, value] : gas) {
        const std::string name = py::str(key).cast<std::string>();
        if (name == "end_members") {
            endMembers = py::reinterpret_borrow<py::object>(value);
            continue;
        }
        if (!batch::raw_gas_fields::isColumn(name))
            raise(PyExc_TypeError, "calculate() got an unexpected keyword argument '" + name + "'",
                name);
        fields.add(name.c_str(), fieldText(value, name.c_str()), name);
    }
}

void addRawGasArguments(py::dict &arguments, const RawGasInputs &gas)
{
    const auto value = [&arguments](const char *name, const Uncertain &given) {
        if (!given.given())
            return;
        arguments[name] = given.value;
        if (given.sigma > 0.0)
            arguments[(std::string(name) + "_sigma").c_str()] = given.sigma;
    };
    const auto text = [&arguments](const char *name, const std::string &given) {
        if (!given.empty())
            arguments[name] = given;
    };
    const auto choice = [&arguments](const char *name, const std::optional<double> &given) {
        if (given)
            arguments[name] = *given;
    };
    value("ne22", gas.ne22);
    value("ne20_22", gas.ne20_22);
    value("ne21_22", gas.ne21_22);
    if (gas.neCorrelation != 0.0)
        arguments["ne_correlation"] = gas.neCorrelation;
    text("trapped_ne", gas.trappedNe);
    choice("cosmogenic_ne20_22", gas.cosmogenicNe20_22);
    value("ar38", gas.ar38);
    value("ar36_38", gas.ar36_38);
    text("trapped_ar", gas.trappedAr);
    choice("cosmogenic_ar36_38", gas.cosmogenicAr36_38);
    value("he3", gas.he3);
    value("he4", gas.he4);
    text("trapped_he", gas.trappedHe);
}

py::object separationOf(const batch::Sample &sample)
{
    if (!sample.rawGas)
        return py::none();
    py::dict out = describe(sample.rawGas->separation);
    out["fed"] = texts(sample.rawGas->fed);
    return std::move(out);
}

void bindGas(py::module_ &module)
{
    py::class_<EndMembersHandle>(module, "EndMembers",
        "An end-member library for separating trapped and cosmogenic noble gases: each entry "
        "an id, its kind (trapped or cosmogenic), its values with their 1σ and its source.")
        .def(py::init([](const py::object &path) {
            EndMembersHandle handle;
            const EndMembersChoice choice = endMembersChoice(path);
            {
                py::gil_scoped_release release;
                handle.run = loadEndMembers(choice);
            }
            if (!handle.run.library)
                raise(choice.asked ? g_exceptions.inputError : g_exceptions.fileError,
                    handle.run.error, std::nullopt, choice.path);
            return handle;
        }),
            py::arg("path") = py::none(),
            "Reads a library file (JSON); without a path, the shipped end_members.json.")
        .def_property_readonly(
            "path", [](const EndMembersHandle &h) { return h.run.path; }, "The file read.")
        .def_property_readonly(
            "ids",
            [](const EndMembersHandle &h) {
                py::list ids;
                for (const deconvolution::EndMember &member : h.run.library->members())
                    ids.append(member.id);
                return ids;
            },
            "The end-members' ids in the file's order.")
        .def("__len__", [](const EndMembersHandle &h) { return h.run.library->members().size(); })
        .def("__contains__",
            [](const EndMembersHandle &h, const std::string &id) {
                return h.run.library->find(id) != nullptr;
            })
        .def(
            "__getitem__",
            [](const EndMembersHandle &h, const std::string &id) {
                const deconvolution::EndMember *member = h.run.library->find(id);
                if (!member)
                    throw py::key_error(id);
                py::dict out;
                out["id"] = member->id;
                out["name"] = member->name;
                out["kind"] = member->kind == deconvolution::EndMemberKind::Trapped ? "trapped"
                                                                                    : "cosmogenic";
                out["source"] = member->source;
                out["note"] = member->note;
                py::dict values;
                for (const auto &[quantity, value] : member->values)
                    values[py::str(quantity)] = valueDict(value, member->sourceOf(value));
                out["values"] = values;
                return out;
            },
            py::arg("id"),
            "An end-member as a dict: id, name, kind, source, note and values (each quantity "
            "such as ne20_22 -> value, sigma, range, source).")
        .def("__repr__", [](const EndMembersHandle &h) {
            return "<talveron.EndMembers " + h.run.path + ": "
                + std::to_string(h.run.library->members().size()) + " end-members>";
        });

    module.def(
        "deconvolve_ne",
        [](double ne20_22, double ne21_22, const std::string &trapped, const py::object &ne22,
            double ne20_22Sigma, double ne21_22Sigma, double ne22Sigma, double correlation,
            const std::optional<double> &cosmogenic, const py::object &endMembers) {
            RawGasInputs inputs;
            inputs.ne20_22 = uncertain(py::float_(ne20_22), ne20_22Sigma, "ne20_22");
            inputs.ne21_22 = uncertain(py::float_(ne21_22), ne21_22Sigma, "ne21_22");
            inputs.ne22 = uncertain(ne22, ne22Sigma, "ne22");
            inputs.neCorrelation = correlation;
            inputs.trappedNe = trapped;
            inputs.cosmogenicNe20_22 = cosmogenic;
            return separate(inputs, endMembers);
        },
        py::arg("ne20_22"), py::arg("ne21_22"), py::kw_only(), py::arg("trapped_ne"),
        py::arg("ne22") = py::none(), py::arg("ne20_22_sigma") = 0.0,
        py::arg("ne21_22_sigma") = 0.0, py::arg("ne22_sigma") = 0.0,
        py::arg("ne_correlation") = 0.0, py::arg("cosmogenic_ne20_22") = py::none(),
        py::arg("end_members") = py::none(),
        "Separates measured neon into trapped (the end-member trapped_ne) and cosmogenic "
        "(20Ne/22Ne)c = cosmogenic_ne20_22, default the library's) parts. Returns a dict: f22 "
        "(the cosmogenic share of 22Ne), ne22_21_c and ne21_22_c ((22Ne/21Ne)c and its "
        "inverse), and with ne22 (an amount, e.g. ccSTP/g) ne21_c, ne22_c and ne20_t in its "
        "units, each with its 1σ as <name>_sigma (NaN where there is none); refusal (a point "
        "outside the mixing triangle, else None), flags and picks (the end-member values "
        "used, with their sources).");
    module.def(
        "deconvolve_ar",
        [](double ar36_38, const std::string &trapped, const py::object &ar38, double ratioSigma,
            double ar38Sigma, const std::optional<double> &cosmogenic,
            const py::object &endMembers) {
            RawGasInputs inputs;
            inputs.ar36_38 = uncertain(py::float_(ar36_38), ratioSigma, "ar36_38");
            inputs.ar38 = uncertain(ar38, ar38Sigma, "ar38");
            inputs.trappedAr = trapped;
            inputs.cosmogenicAr36_38 = cosmogenic;
            return separate(inputs, endMembers);
        },
        py::arg("ar36_38"), py::kw_only(), py::arg("trapped_ar"), py::arg("ar38") = py::none(),
        py::arg("ar36_38_sigma") = 0.0, py::arg("ar38_sigma") = 0.0,
        py::arg("cosmogenic_ar36_38") = py::none(), py::arg("end_members") = py::none(),
        "Separates measured argon with the trapped end-member trapped_ar and the cosmogenic "
        "(36Ar/38Ar)c = cosmogenic_ar36_38 (default the library's, 0.65). Returns a dict: f38 "
        "(the cosmogenic share of 38Ar) and with ar38 ar38_c and ar36_c in its units, each with "
        "<name>_sigma; refusal, flags and picks as deconvolve_ne gives them.");
}

} // namespace talveron::python
