#pragma once

#include <string_view>

namespace talveron::batch {

// Whether `value` as a table cell shows it (formatNumber with the column's `format`) reads as at
// most `maximum`: the window's filters judge a row by the shown, rounded number. Far from the
// bound the rounding of a fixed format (".2f") cannot decide, so the text is formed only near it.
bool shownAtMost(double value, std::string_view format, double maximum);

} // namespace talveron::batch
