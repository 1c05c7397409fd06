#include "core/widest_number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talveron {

namespace {

// The characters a text may hold at most, by kind.
struct TextBound
{
    int digits = 0;
    int points = 0;
    int minus = 0;
    int plus = 0;
    int exponents = 0; // 'e'

    int width(const CharacterWidths &widths, int widestDigit) const
    {
        return digits * widestDigit + points * widths['.'] + minus * widths['-']
            + plus * widths['+'] + exponents * widths['e'];
    }
};

int decimalDigits(int value)
{
    int digits = 1;
    for (value = std::abs(value); value >= 10; value /= 10)
        ++digits;
    return digits;
}

// The longest ".Nf" text with `exponent` as the value's decimal exponent after rounding.
TextBound fixedBound(int decimals, int exponent)
{
    TextBound bound;
    bound.digits = std::max(1, exponent + 1) + decimals;
    bound.points = decimals > 0 ? 1 : 0;
    return bound;
}

// The longest ".Ng" text (before its trailing zeros go) with `exponent` as above.
TextBound generalBound(int precision, int exponent)
{
    const int digits = precision == 0 ? 1 : precision;
    TextBound bound;
    if (exponent < -4 || exponent >= digits) {
        bound.digits = digits + std::max(2, decimalDigits(exponent));
        bound.points = digits > 1 ? 1 : 0;
        bound.exponents = 1;
        // The exponent's sign: either character may be the wider.
        bound.plus = 1;
        bound.minus = 1;
    } else {
        const int decimals = digits - 1 - exponent;
        bound.digits = std::max(1, exponent + 1) + decimals;
        bound.points = decimals > 0 ? 1 : 0;
    }
    return bound;
}

int widestDigitOf(const CharacterWidths &widths)
{
    int widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, widths[static_cast<unsigned char>(c)]);
    return widest;
}

int widthOf(const std::string &text, const CharacterWidths &widths)
{
    int width = 0;
    for (const char c : text)
        width += widths[static_cast<unsigned char>(c) & 0x7f];
    return width;
}

// 10^k for the exponents a double has, and a little beyond; made once, since a bound is taken for
// thousands of cells at every change.
constexpr int kLowestPower = -400;
constexpr int kHighestPower = 400;
double powerOfTen(int k)
{
    static const std::vector<double> powers = [] {
        std::vector<double> table;
        for (int e = kLowestPower; e <= kHighestPower; ++e)
            table.push_back(std::pow(10.0, e));
        return table;
    }();
    return powers[static_cast<std::size_t>(
        std::clamp(k, kLowestPower, kHighestPower) - kLowestPower)];
}

// The greatest width the text of `value` in `format` can have; the largest int when unknown.
int widthBound(
    double value, const NumberFormat &format, const CharacterWidths &widths, int widestDigit)
{
    const bool fixed = format.kind() == NumberFormat::Kind::Fixed;
    if ((!fixed && format.kind() != NumberFormat::Kind::General) || !std::isfinite(value))
        return std::numeric_limits<int>::max();
    // The decimal exponent of the value, and of the next power of ten where rounding to the
    // format's digits may carry into it. The powers of ten in the table are rounded, so a value
    // within a margin far wider than that rounding counts on both sides of a bound.
    constexpr double kNear = 1e-12;
    const double magnitude = std::fabs(value);
    int low = 0;
    int high = 0;
    if (magnitude > 0.0) {
        // At or below the exponent: log10(2) times the binary one; then counted up.
        int exponent = static_cast<int>(std::floor(std::ilogb(magnitude) * 0.30102999566398120));
        while (exponent < kHighestPower && magnitude >= powerOfTen(exponent + 1))
            ++exponent;
        low = magnitude <= powerOfTen(exponent) * (1.0 + kNear) ? exponent - 1 : exponent;
        // The carry begins half a unit of the last digit shown below the next power of ten.
        const int lastDigit
            = fixed ? -format.digits() : exponent + 1 - std::max(1, format.digits());
        const double carry = powerOfTen(exponent + 1) - 0.5 * powerOfTen(lastDigit);
        high = magnitude >= carry * (1.0 - kNear) ? exponent + 1 : exponent;
    }
    int widest = 0;
    for (int e = low; e <= high; ++e) {
        TextBound bound = fixed ? fixedBound(format.digits(), e) : generalBound(format.digits(), e);
        bound.minus += std::signbit(value) ? 1 : 0;
        widest = std::max(widest, bound.width(widths, widestDigit));
    }
    return widest;
}

} // namespace

std::optional<WidestText> widestNumberText(const std::vector<double> &values,
    const std::vector<NumberFormat> &formats, const std::vector<std::size_t> &which,
    const CharacterWidths &widths)
{
    if (which.empty() || formats.empty())
        return std::nullopt;
    const auto formatOf = [&formats](std::size_t i) -> const NumberFormat & {
        return formats.size() == 1 ? formats.front() : formats[i];
    };
    const int widestDigit = widestDigitOf(widths);
    std::vector<int> bounds(which.size());
    for (std::size_t k = 0; k < which.size(); ++k)
        bounds[k] = widthBound(values[which[k]], formatOf(which[k]), widths, widestDigit);
    std::vector<int> levels = bounds;
    std::sort(levels.begin(), levels.end(), std::greater<int>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    // The texts of the numbers with the greatest bound first, then the next, until no number
    // left could reach the widest found; a tie goes to the first in the order given.
    std::optional<WidestText> widest;
    for (const int level : levels) {
        if (widest && level < widest->width)
            break;
        for (std::size_t k = 0; k < which.size(); ++k) {
            if (bounds[k] != level)
                continue;
            std::string text = formatOf(which[k]).text(values[which[k]]);
            const int width = widthOf(text, widths);
            if (!widest || width > widest->width || (width == widest->width && k < widest->index)) {
                widest = WidestText { k, width, std::move(text) };
            }
            // The later numbers of this bound could at most tie, and a tie goes to the first.
            if (width == level)
                break;
        }
    }
    if (widest)
        widest->index = which[widest->index];
    return widest;
}

} // namespace talveron
