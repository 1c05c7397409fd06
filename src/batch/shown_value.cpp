#include "batch/shown_value.h"

#include "core/number_text.h"
#include "data/calculation.h"

#include <cmath>
#include <optional>

namespace talveron::batch {

namespace {

// The decimals of a fixed format such as ".2f"; absent for any other.
std::optional<int> fixedDecimals(std::string_view format)
{
    if (format.size() < 3 || format.front() != '.' || format.back() != 'f')
        return std::nullopt;
    int decimals = 0;
    for (const char c : format.substr(1, format.size() - 2)) {
        if (c < '0' || c > '9' || decimals > 30)
            return std::nullopt;
        decimals = decimals * 10 + (c - '0');
    }
    return decimals;
}

} // namespace

bool shownAtMost(double value, std::string_view format, double maximum)
{
    if (std::isnan(value))
        return false;
    if (const std::optional<int> decimals = fixedDecimals(format);
        decimals && std::isfinite(value)) {
        // Rounding moves a value by at most half a unit of the last decimal: beyond twice that
        // from the bound, the shown number lies on the same side as the value.
        const double margin = powerOfTen(-*decimals);
        if (value <= maximum - margin)
            return true;
        if (value >= maximum + margin)
            return false;
    }
    const std::optional<double> shown = readNumber(formatNumber(value, format));
    return shown && !std::isnan(*shown) && *shown <= maximum;
}

} // namespace talveron::batch
