#include "python/python_profiles.h"

#include "batch/batch_options.h"
#include "batch/run_setup.h"
#include "core/file_bytes.h"
#include "core/file_io.h"
#include "core/json_writer.h"
#include "data/composition/profile_repository.h"
#include "pipeline/calculation_pipeline.h"
#include "python/python_conversions.h"
#include "python/python_keyword_fields.h"
#include "python/python_messages.h"
#include "settings/settings_keys.h"

#include <pybind11/stl.h>

#include <mutex>

namespace py = pybind11;

namespace talveron::python {

namespace {

// Edits of repositories by the handles of this process take turns, so that each reads what the
// one before it wrote.
std::mutex g_repositoryEdits;

} // namespace

ProfilesHandle::ProfilesHandle(const std::string &path)
{
    const Messages messages;
    Settings settings;
    batch::BatchOptions options;
    options.profilesPath = path;
    batch::applyOptions(options, settings);
    // The bytes read are kept to tell later whether someone else has written the file since.
    for (int attempt = 0; attempt < 3; ++attempt) {
        messages.lines->clear();
        const std::string before = currentBytes(settings.text(keys::kProfilePath));
        CalculationPipeline pipeline(absolutePath("."), messages.sink());
        const int code = batch::loadRunProfiles(settings, pipeline, messages.complaint());
        if (code != batch::kExitOk)
            raiseForExitCode(code, messages);
        m_path = pipeline.profilesPath();
        m_profiles = std::make_shared<const JsonObject>(*pipeline.profiles());
        m_base = m_profiles;
        m_seen = currentBytes(m_path);
        if (m_seen == before)
            break;
    }
}

void ProfilesHandle::edit(const std::string &name, const std::optional<JsonObject> &composition)
{
    const Messages messages;
    bool missing = false;
    ProfilesSnapshot written;
    std::uint64_t writing = 0;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(g_repositoryEdits);
        JsonObject profiles = *m_base;
        if (currentBytes(m_path) != m_seen && pathExists(m_path)) {
            ProfileReadResult read = readProfileRepository(m_path, messages.sink());
            if (read.status == ProfileReadResult::Status::Failed)
                messages.lines->push_back("the repository '" + m_path
                    + "' was changed since this handle read it and cannot be read now; "
                      "nothing was written");
            else if (read.status == ProfileReadResult::Status::Loaded)
                profiles = std::move(read.profiles);
        }
        if (messages.lines->empty()) {
            if (composition)
                profiles.set(name, JsonValue(*composition));
            else
                missing = !profiles.remove(name);
            if (!missing && saveProfileRepository(profiles, m_path, messages.sink())) {
                m_seen = writeJson(JsonValue(profiles), 2);
                m_base = written = std::make_shared<const JsonObject>(std::move(profiles));
                writing = ++m_writes;
            }
        }
    }
    if (missing)
        throw py::key_error(name);
    if (!written)
        raise(g_exceptions.fileError, messages.joined());
    // Threads come back to the interpreter in any order: the newest write is the one shown.
    if (writing > m_shown) {
        m_shown = writing;
        m_profiles = written;
    }
}

void ProfilesHandle::saveAs(const std::string &path)
{
    const Messages messages;
    bool written = false;
    {
        py::gil_scoped_release release;
        written = saveProfileRepository(*m_profiles, path, messages.sink());
    }
    if (!written)
        raise(g_exceptions.fileError, messages.joined());
}

std::string ProfilesHandle::currentBytes(const std::string &path)
{
    const FileBytesResult file = readFileBytes(path);
    return file.ok ? std::string(file.bytes.view()) : std::string();
}

namespace {

// A profile by its name, as a mapping's item.
void bindItems(py::class_<ProfilesHandle> &profiles)
{
    profiles
        .def(
            "__getitem__",
            [](const ProfilesHandle &p, const std::string &name) {
                const JsonValue *profile = p.snapshot()->find(name);
                if (!profile)
                    throw py::key_error(name);
                return toPython(*profile);
            },
            py::arg("name"))
        .def(
            "__setitem__",
            [](ProfilesHandle &p, const std::string &name, const py::object &composition) {
                p.edit(name, compositionFrom(composition));
            },
            py::arg("name"), py::arg("composition"))
        .def(
            "__delitem__",
            [](ProfilesHandle &p, const std::string &name) { p.edit(name, std::nullopt); },
            py::arg("name"))
        .def("__len__", [](const ProfilesHandle &p) { return p.snapshot()->size(); })
        .def(
            "__contains__",
            [](const ProfilesHandle &p, const py::object &name) {
                return py::isinstance<py::str>(name)
                    && p.snapshot()->contains(name.cast<std::string>());
            },
            py::arg("name"));
}

// The profile names, in the file's order.
std::vector<std::string> profileNames(const ProfilesHandle &p)
{
    std::vector<std::string> names;
    for (const auto &member : *p.snapshot())
        names.push_back(member.first);
    return names;
}

} // namespace

void bindProfiles(py::module_ &module)
{
    py::class_<ProfilesHandle> profiles(module, "Profiles",
        "A profile repository (JSON): a mapping of profile name -> composition (dict of element "
        "-> weight %). Assigning or deleting a profile rewrites the file at once, as the window "
        "does, through a temporary file beside it that replaces it only once whole; a failed "
        "write raises FileError and changes nothing.");
    profiles
        .def(py::init([](const py::object &path) {
            return std::make_unique<ProfilesHandle>(pathArgument(path, "path"));
        }),
            py::arg("path"))
        .def_property_readonly(
            "path", [](const ProfilesHandle &p) { return pathObject(p.path()); },
            "The repository file, absolute.");
    bindItems(profiles);
    profiles.def("keys", &profileNames, "The profile names, in the file's order.")
        .def(
            "__iter__", [](const ProfilesHandle &p) { return py::iter(py::cast(profileNames(p))); })
        .def(
            "save",
            [](ProfilesHandle &p, const py::object &path) {
                p.saveAs(absolutePath(pathArgument(path, "path")));
            },
            py::arg("path"), "Writes the repository to another file (the same safe way).")
        .def("__repr__", [](const ProfilesHandle &p) {
            return readableText("<talveron.Profiles '" + p.path() + "', "
                + std::to_string(p.snapshot()->size()) + " profiles>");
        });
    // items(), values(), get(), pop(), update() ... come from the abstract base class.
    const py::object mutableMapping = py::module_::import("collections.abc").attr("MutableMapping");
    for (const char *method :
        { "items", "values", "get", "pop", "popitem", "update", "setdefault", "clear" })
        module.attr("Profiles").attr(method) = mutableMapping.attr(method);
    mutableMapping.attr("register")(module.attr("Profiles"));
}

} // namespace talveron::python
