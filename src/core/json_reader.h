#pragma once

#include "core/file_bytes.h"
#include "core/json_value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace talveron {

// Deepest nesting of arrays and objects the reader accepts; deeper input is a syntax error.
constexpr int kMaxJsonDepth = 1000;

struct JsonReadResult
{
    enum class Status {
        Ok,
        SyntaxError, // not JSON (includes a leading byte-order mark and too deep nesting)
        InvalidEncoding, // bytes that are not UTF-8: a read failure, not a syntax error
    };
    Status status = Status::Ok;
    JsonValue value; // null unless Ok
    std::string error; // description; for syntax errors it names line and column

    bool ok() const { return status == Status::Ok; }
};

struct JsonReadOptions
{
    // Each array whose elements are all numbers (an empty one too) is read straight into a
    // NumericColumn, inside-out, with no value per number: the result equals
    // _convert_lists_to_arrays of the plain read. Only for data that is never written back:
    // a column no longer tells 2 from 2.0 and holds an integer beyond 64 bits as the nearest
    // double (an infinity beyond the double range).
    bool numberArraysAsColumns = false;
    // A text of at least this many bytes whose value is an object is read by several threads,
    // its sections' members beside each other; the result and any error are those of the reading
    // in order.
    std::size_t sectionsInParallelFrom = std::size_t(2) << 20;
    // How many threads read it; 0: one per core (at most 8), 1: read in order.
    unsigned threads = 0;
};

// Parses a whole JSON text: NaN, Infinity and -Infinity are accepted; member order is kept;
// a member named twice keeps its first position and its last value.
JsonReadResult parseJson(std::string_view text, const JsonReadOptions &options = {});
// The same for a file's bytes, which are used up: their memory is given back as the parse passes
// it, so a large file never stays whole beside what is read from it.
JsonReadResult parseJson(FileBytes text, const JsonReadOptions &options = {});

} // namespace talveron
