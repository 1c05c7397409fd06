// A settings file's bytes: load always gives a record; saving it and loading again gives the
// same record, and a file that did not load is kept as a backup.
#include "core/file_io.h"
#include "fuzz_support.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace talveron;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::clearScratchDirectory();
    const std::string path = fuzz::scratchDirectory() + "/settings.json";
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    if (writeFileReplacing(path, bytes))
        fuzz::fail("cannot write the input");

    const Settings first = Settings::load(path);
    const bool usedDefaults = first.fields() == Settings::defaults();
    if (pathExists(path + ".bak") && readWholeFile(path + ".bak").content != bytes)
        fuzz::fail("the backup differs from the file");

    first.save(path);
    const Settings again = Settings::load(path);
    if (first.toJsonText() != again.toJsonText())
        fuzz::fail("the record changed through a save and a load");
    if (usedDefaults && again.fields() != Settings::defaults())
        fuzz::fail("defaults did not survive a save and a load");
    return 0;
}
