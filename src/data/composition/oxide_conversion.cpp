#include "data/composition/oxide_conversion.h"

#include "core/number_text.h"
#include "core/plain_text.h"
#include "data/composition/atomic_weights.h"

#include <algorithm>
#include <cctype>

namespace talveron {

namespace {

using Formula = std::vector<std::pair<std::string, int>>; // element symbol, count

bool isSeparator(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == '=';
}

std::vector<std::string> tokens(std::string_view line)
{
    std::vector<std::string> result;
    std::string current;
    for (char c : line) {
        if (isSeparator(c)) {
            if (!current.empty())
                result.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Symbols with counts, every symbol in the atomic weights table: SiO2, Al2O3, FeS, Ni.
std::optional<Formula> parseFormula(std::string_view name)
{
    Formula formula;
    std::size_t i = 0;
    while (i < name.size()) {
        if (!std::isupper(static_cast<unsigned char>(name[i])))
            return std::nullopt;
        std::string symbol(1, name[i++]);
        if (i < name.size() && std::islower(static_cast<unsigned char>(name[i])))
            symbol.push_back(name[i++]);
        if (!standardAtomicWeight(symbol))
            return std::nullopt;
        int count = 0;
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && count < 1000)
            count = count * 10 + (name[i++] - '0');
        if (count == 0) {
            // No digits means one atom; an explicit 0 is no formula.
            if (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1])))
                return std::nullopt;
            count = 1;
        }
        formula.emplace_back(std::move(symbol), count);
    }
    if (formula.empty())
        return std::nullopt;
    return formula;
}

// A single element written as a metal: "Fe(m)", "Fe metal", "Fe0".
std::optional<Formula> parseMetal(const std::string &name)
{
    std::string symbol;
    for (const char *suffix : { "(m)", " metal", "0" }) {
        const std::string_view end(suffix);
        if (name.size() > end.size()
            && name.compare(name.size() - end.size(), end.size(), end) == 0)
            symbol = name.substr(0, name.size() - end.size());
    }
    if (symbol.empty())
        return std::nullopt;
    std::optional<Formula> formula = parseFormula(symbol);
    if (!formula || formula->size() != 1 || formula->front().second != 1)
        return std::nullopt;
    return formula;
}

std::optional<Formula> componentFormula(const std::string &name)
{
    // Water above and below 110 °C are both water.
    if (name == "H2O+" || name == "H2O-")
        return parseFormula("H2O");
    if (std::optional<Formula> metal = parseMetal(name))
        return metal;
    return parseFormula(name);
}

enum class ValueRead { Number, NotNumber, Ambiguous };

// The number of a value token; a decimal comma only when it cannot be anything else.
ValueRead readValue(std::string token, double &value)
{
    const auto commas = std::count(token.begin(), token.end(), ',');
    if (commas > 0) {
        const bool digitsAround = commas == 1 && token.find('.') == std::string::npos
            && token.front() != ',' && token.back() != ',';
        if (!digitsAround)
            return std::any_of(token.begin(), token.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })
                ? ValueRead::Ambiguous
                : ValueRead::NotNumber;
        std::replace(token.begin(), token.end(), ',', '.');
    }
    if (!token.empty() && token.back() == '%')
        token.pop_back();
    const std::optional<double> number = readNumber(token);
    // The words nan and inf are numbers to readNumber, never a weight %.
    if (!number || !std::any_of(token.begin(), token.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return ValueRead::NotNumber;
    value = *number;
    return ValueRead::Number;
}

std::string joined(const std::vector<std::string> &parts, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += (text.empty() ? "" : " ") + parts[i];
    return text;
}

// Adds a component's weight % to its elements, in the shares of their atomic weights.
void addComponent(OxideConversion &result, const Formula &formula, double value)
{
    double molarMass = 0.0;
    for (const auto &[symbol, count] : formula)
        molarMass += count * *standardAtomicWeight(symbol);
    for (const auto &[symbol, count] : formula) {
        const double share = value * (count * *standardAtomicWeight(symbol)) / molarMass;
        auto found = std::find_if(result.elements.begin(), result.elements.end(),
            [&symbol = symbol](const auto &element) { return element.first == symbol; });
        if (found == result.elements.end())
            result.elements.emplace_back(symbol, share);
        else
            found->second += share;
    }
    result.totalIn += value;
    ++result.components;
}

// One line's component added to the result; the line's problem otherwise.
std::optional<std::string> convertLine(
    const std::vector<std::string> &parts, OxideConversion &result)
{
    // The value is the first token after the name that reads as a number.
    std::size_t valueAt = 1;
    double value = 0.0;
    ValueRead read = ValueRead::NotNumber;
    for (; valueAt < parts.size(); ++valueAt) {
        read = readValue(parts[valueAt], value);
        if (read != ValueRead::NotNumber)
            break;
    }
    const std::string name = joined(parts, 0, std::min(valueAt, parts.size()));
    if (valueAt >= parts.size())
        return "no number for '" + name + "'";
    if (read == ValueRead::Ambiguous)
        return "'" + parts[valueAt] + "' is ambiguous: write the number with a decimal point";
    const std::string rest = joined(parts, valueAt + 1, parts.size());
    if (!rest.empty() && rest != "%" && lowerCase(rest) != "wt%")
        return "unexpected '" + rest + "' after the number";
    if (!(value >= 0.0 && value <= 100.0))
        return "'" + parts[valueAt] + "' is not between 0 and 100";
    const std::string lowerName = lowerCase(name);
    if (lowerName == "total" || lowerName == "sum") {
        result.statedTotal = value;
        return std::nullopt;
    }
    const std::optional<Formula> formula = componentFormula(name);
    if (!formula)
        return "'" + name + "' is not an oxide, metal or formula of element symbols";

    addComponent(result, *formula, value);
    return std::nullopt;
}

} // namespace

std::string OxideConversion::LineError::text() const
{
    return "line " + std::to_string(line) + ": " + message;
}

OxideConversion OxideConversion::fromText(std::string_view text)
{
    OxideConversion result;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::string_view line = nextLine(text, start);
        ++lineNumber;
        const std::vector<std::string> parts = tokens(line);
        if (parts.empty())
            continue;
        if (std::optional<std::string> problem = convertLine(parts, result))
            result.errors.push_back({ lineNumber, std::move(*problem) });
    }
    for (const auto &element : result.elements)
        result.totalOut += element.second;
    return result;
}

JsonObject OxideConversion::composition() const
{
    JsonObject composition;
    for (const auto &[symbol, weight] : elements)
        composition.set(symbol, JsonValue(weight));
    return composition;
}

} // namespace talveron
