#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talveron::batch {

// The offset of the first byte of `text` that does not belong to well-formed UTF-8 (no overlong
// forms, surrogates or code points above U+10FFFF), or npos when all of it does.
std::size_t invalidUtf8Offset(std::string_view text);

// `text` for a message on a terminal: control characters written as \n, \r, \t or \xNN, so that
// a field holding a line break or a carriage return cannot break the message's line.
std::string printable(std::string_view text);

} // namespace talveron::batch
