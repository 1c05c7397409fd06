#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talveron::batch {

// The numbers of a sample line: read from their text, and formed into what the calculation uses
// (a mantissa times its power of ten, then units), each of which must stay a usable number.
namespace sample_numbers {

// A finite number of at least 0 into `number` (-0 reads as 0), or what is wrong with the text;
// `what` names the number in the message ("sigma", "second value", ...).
std::optional<std::string> readNonNegative(
    const std::string &text, const std::string &what, double &number);

// A power of ten as the window offers it: a whole number of at most two digits.
std::optional<std::int64_t> readPowerOfTen(const std::string &text);

// Whether a number formed from an input that was not zero can still be computed with: finite, and
// not so small that it lost its precision (below the smallest normal double, or 0).
enum class Range { Usable, TooLarge, TooSmall };
Range rangeOf(double formed, bool fromNonZero);

// "value '1e300' * 10^99 is too large for a number", for `range` other than Usable.
std::string outOfRangeMessage(const std::string &what, const std::string &text, std::int64_t power,
    Range range, const std::string &where = std::string());

} // namespace sample_numbers

} // namespace talveron::batch
