#include "data/database.h"

#include <algorithm>

namespace talveron {

namespace {

std::optional<NumericColumn> columnMember(const JsonValue &entry, const char *name)
{
    const JsonValue *value = entry.member(name);
    return value && value->isColumn() ? std::optional<NumericColumn>(value->asColumn())
                                      : std::nullopt;
}

std::optional<std::string> textMember(const JsonValue &entry, const char *name)
{
    const JsonValue *value = entry.member(name);
    return value && value->isText() ? std::optional<std::string>(value->asText()) : std::nullopt;
}

IsotopeEntry isotopeFrom(const std::string &name, const JsonValue &entry)
{
    IsotopeEntry isotope;
    isotope.name = name;
    isotope.radius = columnMember(entry, "radius");
    isotope.depthstart = columnMember(entry, "depthstart");
    isotope.depthstop = columnMember(entry, "depthstop");
    isotope.radiusUnits = textMember(entry, "radius_units").value_or(std::string());
    isotope.depthstartUnits = textMember(entry, "depthstart_units").value_or(std::string());
    isotope.depthstopUnits = textMember(entry, "depthstop_units").value_or(std::string());
    const JsonValue *table = entry.member("elementalProductionRate");
    isotope.hasRatesTable = table && table->isObject();
    if (!isotope.hasRatesTable)
        return isotope;
    isotope.elements.reserve(table->asObject().size());
    for (const auto &[element, rates] : table->asObject())
        isotope.elements.push_back(
            { element, columnMember(rates, "productionRate"), textMember(rates, "units") });
    return isotope;
}

} // namespace

std::optional<std::string> IsotopeEntry::commonRateUnits() const
{
    std::optional<std::string> common;
    for (const ElementRateEntry &entry : elements) {
        if (!entry.units)
            continue;
        if (common && *common != *entry.units)
            return std::nullopt;
        common = entry.units;
    }
    return common;
}

const ElementRateEntry *IsotopeEntry::element(const std::string &elementName) const
{
    for (const ElementRateEntry &entry : elements)
        if (entry.element == elementName)
            return &entry;
    return nullptr;
}

Database::Database(std::string type, std::vector<IsotopeEntry> isotopes)
    : m_type(std::move(type)), m_isotopes(std::move(isotopes))
{ }

std::optional<Database> Database::fromSection(
    const JsonValue &converted, const std::string &section, std::string type)
{
    const JsonValue *members = converted.member(section);
    if (!members || !members->isObject())
        return std::nullopt;
    std::vector<IsotopeEntry> isotopes;
    isotopes.reserve(members->asObject().size());
    for (const auto &[name, entry] : members->asObject())
        isotopes.push_back(isotopeFrom(name, entry));
    return Database(std::move(type), std::move(isotopes));
}

const IsotopeEntry *Database::isotope(const std::string &name) const
{
    for (const IsotopeEntry &entry : m_isotopes)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::vector<std::string> Database::isotopeNames() const
{
    std::vector<std::string> names;
    names.reserve(m_isotopes.size());
    for (const IsotopeEntry &entry : m_isotopes)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> Database::elementNames() const
{
    std::vector<std::string> names;
    for (const IsotopeEntry &isotope : m_isotopes)
        for (const ElementRateEntry &entry : isotope.elements)
            if (std::find(names.begin(), names.end(), entry.element) == names.end())
                names.push_back(entry.element);
    return names;
}

Database Database::restrictedTo(const std::vector<std::string> &names) const
{
    std::vector<IsotopeEntry> kept;
    for (const IsotopeEntry &entry : m_isotopes)
        if (std::find(names.begin(), names.end(), entry.name) != names.end())
            kept.push_back(entry);
    return Database(m_type, std::move(kept));
}

} // namespace talveron
