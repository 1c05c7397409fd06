#include "core/number_text.h"

#include "core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace talveron {

namespace {

std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool equalsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Digits with at most one point (at least one digit), then an optional exponent with digits.
bool isDecimalLiteral(std::string_view s)
{
    std::size_t i = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

std::string numberText(std::int64_t value)
{
    return std::to_string(value);
}

std::string numberText(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);

    // Shortest round-trip digits, then laid out: fixed for 1e-4 <= |x| < 1e16, else exponent.
    char buffer[64];
    const auto res
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, res.ptr);
    const std::size_t ePos = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0') + ".0";
            } else {
                out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        out += "0";
    out += std::to_string(magnitude);
    return out;
}

std::string numberText(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Integer:
        return numberText(value.asInteger());
    case JsonValue::Kind::Floating:
        return numberText(value.asFloating());
    case JsonValue::Kind::LongInteger:
        return value.asLongInteger().digits;
    case JsonValue::Kind::Text:
        return value.asText();
    case JsonValue::Kind::Bool:
        return value.asBool() ? "true" : "false";
    case JsonValue::Kind::Null:
        return "null";
    default:
        return std::string();
    }
}

std::string formatNumber(double value, std::string_view format)
{
    return NumberFormat::parse(format).text(value);
}

std::optional<double> readNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double value = 0.0;
    if (equalsIgnoringCase(text, "nan")) {
        value = std::nan("");
    } else if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        value = HUGE_VAL;
    } else if (isDecimalLiteral(text)) {
        const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
        if (res.ec == std::errc::result_out_of_range) {
            // Too large overflows to infinity, too small underflows to zero.
            value = decimalTextOverflows(text) ? HUGE_VAL : 0.0;
        } else if (res.ec != std::errc()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return negative ? -value : value;
}

bool decimalTextOverflows(std::string_view text)
{
    // The decimal position of the first non-zero digit plus the exponent: above the range it is
    // at least 309, below it at most -323, so its sign decides.
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    long long scale = 0;
    bool seen = false;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            inFraction = true;
        } else if (seen) {
            scale += inFraction ? 0 : 1;
        } else if (c != '0') {
            seen = true;
            if (!inFraction)
                scale = 1;
        } else if (inFraction) {
            --scale;
        }
    }
    long long exponent = 0;
    if (i < text.size()) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        for (; i < text.size(); ++i)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (text[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    return seen && scale + exponent > 0;
}

} // namespace talveron
