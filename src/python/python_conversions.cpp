#include "python/python_conversions.h"

#include "python/python_module.h"

namespace py = pybind11;

namespace talveron::python {

py::object toPython(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return py::none();
    case JsonValue::Kind::Bool:
        return py::bool_(value.asBool());
    case JsonValue::Kind::Integer:
        return py::int_(value.asInteger());
    case JsonValue::Kind::Floating:
        return py::float_(value.asFloating());
    case JsonValue::Kind::Text:
        return py::str(value.asText());
    case JsonValue::Kind::Object: {
        py::dict dict;
        for (const auto &[key, member] : value.asObject())
            dict[py::str(key)] = toPython(member);
        return std::move(dict);
    }
    case JsonValue::Kind::Array: {
        py::list list;
        for (const JsonValue &item : value.asArray())
            list.append(toPython(item));
        return std::move(list);
    }
    case JsonValue::Kind::Column: {
        py::list list;
        for (double number : value.asColumn())
            list.append(number);
        return std::move(list);
    }
    default:
        return value.toNumber() ? py::object(py::float_(*value.toNumber()))
                                : py::object(py::none());
    }
}

py::array_t<double> toArray(const std::optional<NumericColumn> &column)
{
    if (!column)
        return py::array_t<double>(0);
    return py::array_t<double>(static_cast<py::ssize_t>(column->size()), column->data());
}

// A path keyword (a text, bytes or os.PathLike) as the file system's bytes: a file name that is
// not UTF-8 reaches the file as Python names it (os.fsencode), instead of failing to convert.
std::string pathArgument(const py::handle &path, const char *argument)
{
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path)
        && !py::hasattr(path, "__fspath__"))
        raise(PyExc_TypeError,
            std::string(argument) + ": a path is needed (a text, bytes or os.PathLike), not "
                + py::str(py::type::of(path).attr("__name__")).cast<std::string>(),
            argument);
    const py::object bytes = py::module_::import("os").attr("fsencode")(path);
    return bytes.cast<std::string>();
}

// A path as Python names files (os.fsdecode): bytes that are not UTF-8 stay as they were.
py::object pathObject(const std::string &path)
{
    PyObject *text
        = PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
    if (!text)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(text);
}

} // namespace talveron::python
