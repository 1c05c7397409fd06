#include "data/calculation/stored_input_rules.h"

#include "core/json_writer.h"
#include "core/number_text.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "settings/settings_keys.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace talveron {

namespace {

using Kind = StoredInputRule::Kind;
using namespace keys;

// The fields of the radionuclide, pair, concordance and empirical-rate inputs; the tops are those
// of their fields (OptionalInputsGroup::_number_field).
constexpr double kConcentrationTop = 1e30;
constexpr double kActivityTop = 1e12;
constexpr int kLowestPower = -30;
constexpr int kHighestPower = 30;

// x = (22Ne/21Ne)c and its σ: the empirical group's fields take up to 100.
constexpr double kShieldingRatioTop = 100.0;

const std::array<StoredInputRule, 24> kRules { {
    { kActivityValue, Kind::Number, kActivityTop },
    { kActivityUnits, Kind::ActivityUnits },
    { kActivitySigma, Kind::Number, kActivityTop },
    { kPairConcentrationValue, Kind::Number, kConcentrationTop },
    { kPairConcentrationScaling, Kind::Power },
    { kPairConcentrationUnits, Kind::ConcentrationUnits },
    { kPairConcentrationSigma, Kind::Number, kConcentrationTop },
    { kConcordance3HeValue, Kind::Number, kConcentrationTop },
    { kConcordance3HeScaling, Kind::Power },
    { kConcordance3HeSigma, Kind::Number, kConcentrationTop },
    { kConcordance21NeValue, Kind::Number, kConcentrationTop },
    { kConcordance21NeScaling, Kind::Power },
    { kConcordance21NeSigma, Kind::Number, kConcentrationTop },
    { kConcordance38ArValue, Kind::Number, kConcentrationTop },
    { kConcordance38ArScaling, Kind::Power },
    { kConcordance38ArSigma, Kind::Number, kConcentrationTop },
    { kConcordance83KrValue, Kind::Number, kConcentrationTop },
    { kConcordance83KrScaling, Kind::Power },
    { kConcordance83KrSigma, Kind::Number, kConcentrationTop },
    { kConcordance126XeValue, Kind::Number, kConcentrationTop },
    { kConcordance126XeScaling, Kind::Power },
    { kConcordance126XeSigma, Kind::Number, kConcentrationTop },
    { kShieldingRatioValue, Kind::Number, kShieldingRatioTop },
    { kShieldingRatioSigma, Kind::Number, kShieldingRatioTop },
} };

// The concordance's units are one key for three measurements.
const StoredInputRule kConcordanceUnitsRule { kConcordanceUnits, Kind::ConcentrationUnits };

bool taken(const StoredInputRule &rule, const JsonValue &value)
{
    if (value.isNull())
        return true;
    switch (rule.kind) {
    case Kind::Number: {
        const std::optional<double> number = value.isNumber() ? value.toNumber() : std::nullopt;
        return number && std::isfinite(*number) && *number >= 0.0 && *number <= rule.top
            && (!rule.positive || *number > 0.0);
    }
    case Kind::Power: {
        const std::optional<double> number = value.isNumber() ? value.toNumber() : std::nullopt;
        return number && *number == std::trunc(*number) && *number >= kLowestPower
            && *number <= kHighestPower;
    }
    case Kind::ConcentrationUnits:
        return value.isText() && (value.asText() == "ccSTP/g" || value.asText() == "atoms/g");
    case Kind::ActivityUnits:
        return value.isText() && activityElement(value.asText()).has_value();
    }
    return false;
}

} // namespace

const StoredInputRule *storedInputRule(const std::string &key)
{
    for (const StoredInputRule &rule : kRules)
        if (key == rule.key)
            return &rule;
    return key == kConcordanceUnits ? &kConcordanceUnitsRule : nullptr;
}

bool storedValueRefused(const Settings &settings, const char *key)
{
    const StoredInputRule *rule = storedInputRule(key);
    return rule && !taken(*rule, settings[key]);
}

std::optional<double> takenNumber(const Settings &settings, const char *key)
{
    return storedValueRefused(settings, key) ? std::nullopt : settings.number(key);
}

std::string takenDescription(const StoredInputRule &rule)
{
    switch (rule.kind) {
    case Kind::Number: {
        char top[32];
        std::snprintf(top, sizeof top, "%g", rule.top);
        return std::string(rule.positive ? "a number above 0 and at most " : "a number from 0 to ")
            + top;
    }
    case Kind::Power:
        return "a whole power of ten from " + std::to_string(kLowestPower) + " to "
            + std::to_string(kHighestPower);
    case Kind::ConcentrationUnits:
        return "ccSTP/g or atoms/g";
    case Kind::ActivityUnits:
        return "dpm/kg, or dpm/kg and an element (dpm/kg Fe)";
    }
    return std::string();
}

std::vector<std::string> refusedStoredValues(const Settings &settings)
{
    std::vector<std::string> lines;
    const auto check = [&](const StoredInputRule &rule) {
        const JsonValue &value = settings[rule.key];
        if (taken(rule, value))
            return;
        lines.push_back("Settings: \"" + std::string(rule.key) + "\" is "
            + (value.isNumber() ? numberText(value) : writeJson(value, 0)) + ", not "
            + takenDescription(rule) + "; its field shows it as refused and it is not used");
    };
    for (const StoredInputRule &rule : kRules)
        check(rule);
    check(kConcordanceUnitsRule);
    return lines;
}

} // namespace talveron
