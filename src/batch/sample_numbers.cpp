#include "batch/sample_numbers.h"

#include "batch/utf8_text.h"
#include "core/number_text.h"

#include <cfloat>
#include <cmath>

namespace talveron::batch::sample_numbers {

namespace {

// Whether a decimal text names a number other than zero: a digit 1-9 before its exponent.
bool namesNonZero(const std::string &text)
{
    for (const char c : text) {
        if (c == 'e' || c == 'E')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> readNonNegative(
    const std::string &text, const std::string &what, double &number)
{
    const std::optional<double> read = readNumber(text);
    if (!read || !std::isfinite(*read))
        return "bad number '" + printable(text) + "' for the " + what;
    if (*read < 0.0)
        return "negative " + what + " '" + printable(text) + "'";
    if (rangeOf(*read, namesNonZero(text)) == Range::TooSmall)
        return "bad number '" + printable(text) + "' for the " + what + ": too small for a number";
    // Adding zero turns -0 into 0, which is then written as 0.
    number = *read + 0.0;
    return std::nullopt;
}

std::optional<std::int64_t> readPowerOfTen(const std::string &text)
{
    const std::optional<double> power = readNumber(text);
    if (!power || *power != std::trunc(*power) || std::fabs(*power) > 99)
        return std::nullopt;
    return static_cast<std::int64_t>(*power);
}

Range rangeOf(double formed, bool fromNonZero)
{
    if (!std::isfinite(formed))
        return Range::TooLarge;
    if (fromNonZero && std::fabs(formed) < DBL_MIN)
        return Range::TooSmall;
    return Range::Usable;
}

std::string outOfRangeMessage(const std::string &what, const std::string &text, std::int64_t power,
    Range range, const std::string &where)
{
    std::string message = what + " '" + printable(text) + "'";
    if (power != 0)
        message += " * 10^" + std::to_string(power);
    message
        += range == Range::TooLarge ? " is too large for a number" : " is too small for a number";
    if (!where.empty())
        message += " " + where;
    return message;
}

} // namespace talveron::batch::sample_numbers
