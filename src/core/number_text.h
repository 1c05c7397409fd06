#pragma once

#include "core/json_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talveron {

// The text of a number wherever the program shows or stores one as text.
// Integers as plain digits; floating numbers as the shortest text that reads back to the same
// double, fixed (with at least one decimal) for 1e-4 <= |x| < 1e16, otherwise exponent form
// with sign and two or more digits (1e-05, 2.5e+16); inf, -inf, nan.
std::string numberText(std::int64_t value);
std::string numberText(double value);
// numberText of a number value; other kinds give their plain text (texts themselves,
// true/false/null as written in JSON) so that hand-edited settings never fail.
std::string numberText(const JsonValue &value);

// A cell format such as ".1f" (fixed, N decimals) or ".5g" (general, N significant digits),
// exactly rounded, "-" kept on negative zero, inf/-inf/nan for non-finite values. An empty or
// unknown format gives numberText(value).
std::string formatNumber(double value, std::string_view format);

// Reads a decimal number written with a point, an optional exponent and blanks around it; the
// words nan, inf and infinity (any case, optional sign) too. Anything else gives absent.
std::optional<double> readNumber(std::string_view text);

// For a decimal text (optional '-', digits with an optional point, optional exponent) that is
// out of the double range: whether it lies above the range (true) or below it (false).
bool decimalTextOverflows(std::string_view text);

} // namespace talveron
