#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talveron::batch {

// One line of comma-separated fields. A field may be quoted ("a, b"), with "" for a quotation
// mark inside; blanks around an unquoted field are kept for the caller to judge.
struct CsvFields
{
    std::vector<std::string> fields;
    // When the line cannot be split: what is wrong and the 1-based field it concerns.
    std::optional<std::string> error;
    std::size_t errorField = 0;
};
CsvFields splitCsvLine(std::string_view line);

// A field as written to a CSV file: quoted when it holds a comma, a quotation mark or a line break.
std::string csvField(std::string_view text);
// The fields joined by commas, each written by csvField, ending with a line feed.
std::string csvLine(const std::vector<std::string> &fields);

} // namespace talveron::batch
