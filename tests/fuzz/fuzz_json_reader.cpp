// Any bytes: the reader either gives a value or a located error; a value written and read again
// gives the same value, and writing that gives the same text.
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace talveron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const JsonReadResult first = parseJson(text);
    if (!first.ok()) {
        if (first.error.find("line ") == std::string::npos)
            fuzz::fail("an error without line and column");
        return 0;
    }
    const std::string written = writeJson(first.value, 4);
    const JsonReadResult again = parseJson(written);
    if (!again.ok())
        fuzz::fail("written text does not read back");
    if (again.value.kind() != first.value.kind())
        fuzz::fail("the kind changed through a write and a read");
    if (writeJson(again.value, 4) != written)
        fuzz::fail("the value changed through a write and a read");
    return 0;
}
