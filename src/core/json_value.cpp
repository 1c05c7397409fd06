#include "core/json_value.h"

#include <cmath>

namespace talveron {

const JsonValue *JsonObject::find(const std::string &key) const
{
    for (const auto &member : m_members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

JsonValue *JsonObject::find(const std::string &key)
{
    for (auto &member : m_members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

void JsonObject::set(const std::string &key, JsonValue value)
{
    if (JsonValue *existing = find(key))
        *existing = std::move(value);
    else
        m_members.emplace_back(key, std::move(value));
}

bool JsonObject::remove(const std::string &key)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first == key) {
            m_members.erase(it);
            return true;
        }
    }
    return false;
}

bool JsonObject::operator==(const JsonObject &other) const
{
    return m_members == other.m_members;
}

std::optional<double> JsonValue::toNumber() const
{
    if (isInteger())
        return static_cast<double>(asInteger());
    if (isFloating())
        return asFloating();
    return std::nullopt;
}

std::optional<std::int64_t> JsonValue::toInteger() const
{
    if (isInteger())
        return asInteger();
    if (isFloating()) {
        const double d = asFloating();
        // Only whole numbers that fit the integer range convert; anything else is no integer.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::string JsonValue::textOr(const std::string &fallback) const
{
    return isText() ? asText() : fallback;
}

const JsonValue *JsonValue::member(const std::string &key) const
{
    return isObject() ? asObject().find(key) : nullptr;
}

} // namespace talveron
