#include "python/python_conversions.h"
#include "python/python_module.h"

namespace py = pybind11;

namespace talveron::python {

Exceptions g_exceptions;

namespace {

PyObject *newException(const char *name, const char *doc, PyObject *bases)
{
    PyObject *type = PyErr_NewExceptionWithDoc(name, doc, bases, nullptr);
    if (!type)
        throw py::error_already_set();
    return type;
}

} // namespace

py::str readableText(const std::string &text)
{
    // A message may quote a file name or a field that is not UTF-8: its other bytes still show.
    PyObject *decoded = PyUnicode_DecodeUTF8(
        text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
    if (!decoded)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void raise(PyObject *type, const std::string &message, const std::optional<std::string> &argument,
    const std::optional<std::string> &file, std::optional<std::size_t> line,
    std::optional<std::size_t> column)
{
    py::object error = py::reinterpret_borrow<py::object>(type)(readableText(message));
    if (PyObject_IsSubclass(type, g_exceptions.error) == 1) {
        error.attr("argument") = argument ? py::object(py::str(*argument)) : py::none();
        error.attr("file") = file ? pathObject(*file) : py::none();
        error.attr("line") = line ? py::object(py::int_(*line)) : py::none();
        error.attr("column") = column ? py::object(py::int_(*column)) : py::none();
    }
    PyErr_SetObject(type, error.ptr());
    throw py::error_already_set();
}

void bindExceptions(py::module_ &module)
{
    Exceptions &types = g_exceptions;
    types.error = newException("talveron.Error",
        "A calculation or a file could not be used. Attributes: argument (the keyword at "
        "fault, or None), file, line, column (where in a samples file, or None).",
        PyExc_Exception);
    types.inputError = newException("talveron.InputError",
        "Bad input: a keyword's value, a samples file's line or a database's content; the "
        "message is the one talveron-batch prints.",
        py::make_tuple(py::handle(types.error), py::handle(PyExc_ValueError)).release().ptr());
    types.fileError = newException("talveron.FileError",
        "A file could not be read or written; the message is the one talveron-batch prints.",
        py::make_tuple(py::handle(types.error), py::handle(PyExc_OSError)).release().ptr());
    module.add_object("Error", py::handle(types.error));
    module.add_object("InputError", py::handle(types.inputError));
    module.add_object("FileError", py::handle(types.fileError));
}

} // namespace talveron::python
