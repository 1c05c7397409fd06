#pragma once

#include "core/json_value.h"

#include <string>

namespace talveron {

// The line break of the platform's text files.
#ifdef _WIN32
constexpr const char *kLineBreak = "\r\n";
#else
constexpr const char *kLineBreak = "\n";
#endif

// Writes a value in the program's file layout: one member or element per line, `indent`
// spaces per level, ": " after keys, {} and [] when empty, non-ASCII and control characters
// as \u escapes, floating numbers by numberText (NaN/Infinity/-Infinity), no final line break.
// A Column value is written as an array of its numbers.
std::string writeJson(const JsonValue &value, int indent, const char *lineBreak = kLineBreak);

} // namespace talveron
