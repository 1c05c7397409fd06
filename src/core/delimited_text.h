#pragma once

#include <string>
#include <vector>

namespace talveron {

// One line of a text table: its fields in column order.
using TextRow = std::vector<std::string>;

// Tab-separated text: fields joined by a tab, lines by a line feed, no line feed after the last
// line, nothing quoted. The results table's clipboard copies have this form.
std::string tabSeparatedText(const std::vector<TextRow> &rows);

// Comma-separated text with the same line structure. A field holding a comma, a quotation mark,
// a carriage return or a line feed is enclosed in quotation marks, its quotation marks doubled.
std::string commaSeparatedText(const std::vector<TextRow> &rows);

} // namespace talveron
