#pragma once

#include "python/python_calculation_options.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

namespace talveron::python {

// A profile repository file and the profiles it held when last read or written.
class ProfilesHandle
{
public:
    // Raises FileError when the file cannot be read, InputError when it cannot be used.
    explicit ProfilesHandle(const std::string &path);

    const std::string &path() const { return m_path; }
    const ProfilesSnapshot &snapshot() const { return m_profiles; }

    // Sets (or, without a composition, removes) one profile in the file as it is now: when
    // another handle, a script or the window has written it since this handle read it, the edit
    // goes on top of what they wrote rather than over it. Written through the window's writer (a
    // temporary beside the file, renamed once whole); on failure nothing changes.
    void edit(const std::string &name, const std::optional<JsonObject> &composition);
    // Writes the repository held to another file, the same safe way.
    void saveAs(const std::string &path);

private:
    // The file's bytes, or "" when it cannot be read.
    static std::string currentBytes(const std::string &path);

    std::string m_path;
    ProfilesSnapshot m_profiles; // what Python sees; used while the interpreter is held
    std::uint64_t m_shown = 0;
    // Used while g_repositoryEdits is held: what the last edit started from and wrote, its bytes
    // (to tell whether someone else has written the file since) and the count of writes.
    ProfilesSnapshot m_base;
    std::string m_seen;
    std::uint64_t m_writes = 0;
};

// The Profiles class, a mutable mapping of profile name -> composition.
void bindProfiles(pybind11::module_ &module);

} // namespace talveron::python
