#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talveron {

// Small steps over the ASCII text of names, keys and typed tables. Bytes outside ASCII pass
// through untouched, so UTF-8 names keep their letters.

// Without the spaces and tabs at either end.
std::string trimmed(std::string_view text);

// A to Z lowered; every other byte as it is.
std::string lowerAscii(std::string text);

bool endsWith(std::string_view text, std::string_view suffix);

// The line of `text` that starts at `at`, without its line feed and a carriage return before it.
// `at` moves past the line feed: past text.size() once the last line is taken, so that
// `while (at <= text.size())` visits an empty line after a final line feed too.
std::string_view nextLine(std::string_view text, std::size_t &at);

} // namespace talveron
