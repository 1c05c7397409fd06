#include "data/relations/relation_set_reader.h"

#include "core/file_io.h"
#include "core/json_reader.h"
#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <stdexcept>

namespace talveron::relations {

namespace {

// Carries the member at fault out of the nested reading; never leaves this file.
struct Refusal
{
    std::string member;
    std::string problem;
};

std::string childPath(const std::string &parent, const std::string &name)
{
    return parent.empty() ? name : parent + "." + name;
}

[[noreturn]] void refuse(const std::string &member, const std::string &problem)
{
    throw Refusal { member, problem };
}

const JsonObject &objectAt(const JsonValue &value, const std::string &path)
{
    if (!value.isObject())
        refuse(path, "an object is needed");
    return value.asObject();
}

// Every member of `object` is one of `allowed`: a misspelt member is refused, not skipped.
void onlyMembers(
    const JsonObject &object, const std::string &path, std::initializer_list<const char *> allowed)
{
    for (const auto &member : object) {
        bool known = false;
        for (const char *name : allowed)
            known = known || member.first == name;
        if (!known)
            refuse(childPath(path, member.first), "not a member of this format");
    }
}

const JsonValue &required(const JsonObject &object, const std::string &path, const char *name)
{
    const JsonValue *value = object.find(name);
    if (!value)
        refuse(childPath(path, name), "missing");
    return *value;
}

std::string textAt(const JsonValue &value, const std::string &path, bool nonEmpty = true)
{
    if (!value.isText())
        refuse(path, "a text is needed");
    if (nonEmpty && value.asText().empty())
        refuse(path, "the text is empty");
    return value.asText();
}

std::string optionalText(const JsonObject &object, const std::string &path, const char *name)
{
    const JsonValue *value = object.find(name);
    return value ? textAt(*value, childPath(path, name), false) : std::string();
}

std::string requiredText(const JsonObject &object, const std::string &path, const char *name)
{
    return textAt(required(object, path, name), childPath(path, name));
}

double numberAt(const JsonValue &value, const std::string &path)
{
    const std::optional<double> number = value.isNumber() ? value.toNumber() : std::nullopt;
    if (!number || !std::isfinite(*number))
        refuse(path, "a finite number is needed");
    return *number;
}

double requiredNumber(const JsonObject &object, const std::string &path, const char *name)
{
    return numberAt(required(object, path, name), childPath(path, name));
}

CalibratedRange rangeAt(const JsonValue &value, const std::string &path)
{
    const JsonObject &object = objectAt(value, path);
    onlyMembers(object, path, { "min", "max", "source" });
    CalibratedRange range;
    range.min = requiredNumber(object, path, "min");
    range.max = requiredNumber(object, path, "max");
    range.source = requiredText(object, path, "source");
    if (!(range.min < range.max))
        refuse(childPath(path, "max"), "must be more than min");
    return range;
}

RelationForm formAt(const JsonObject &object, const std::string &path)
{
    RelationForm form;
    const std::string kind = requiredText(object, path, "form");
    if (kind == "linear")
        form.kind = RelationForm::Kind::Linear;
    else if (kind == "reciprocal")
        form.kind = RelationForm::Kind::Reciprocal;
    else
        refuse(childPath(path, "form"),
            "\"linear\" or \"reciprocal\" is needed, not \"" + kind + "\"");
    form.a = requiredNumber(object, path, "a");
    form.b = requiredNumber(object, path, "b");
    if (form.kind == RelationForm::Kind::Reciprocal) {
        form.c = requiredNumber(object, path, "c");
        // The rate is then defined above its pole c/b, which is where a shielding indicator lies.
        if (!(form.b > 0.0))
            refuse(childPath(path, "b"), "must be more than 0 in a reciprocal form");
    } else if (object.contains("c")) {
        refuse(childPath(path, "c"), "belongs to the reciprocal form only");
    }
    return form;
}

std::vector<std::pair<std::string, double>> factorsAt(
    const JsonValue &value, const std::string &path)
{
    const JsonObject &object = objectAt(value, path);
    if (object.empty())
        refuse(path, "at least one class is needed");
    std::vector<std::pair<std::string, double>> factors;
    factors.reserve(object.size());
    for (const auto &[name, factor] : object) {
        const std::string member = childPath(path, name);
        if (name.empty())
            refuse(member, "a class needs a name");
        const double number = numberAt(factor, member);
        if (!(number > 0.0))
            refuse(member, "a chemistry factor must be more than 0");
        factors.emplace_back(name, number);
    }
    return factors;
}

// The form's rate where the calibrated range starts and ends: a relation that gives no positive
// rate inside its own range is a typing error, not a calibration.
void checkPositiveOverRange(const NuclideRelation &relation, const std::string &path)
{
    if (const std::optional<double> pole = relation.form.pole();
        pole && relation.range.min <= *pole)
        refuse(childPath(path, "range.min"),
            "at or below the pole of the form, x = " + numberText(*pole));
    for (const double x : { relation.range.min, relation.range.max }) {
        const double rate = relation.form.value(x);
        if (!(rate > 0.0) || !std::isfinite(rate))
            refuse(path, "the form gives no positive rate at x = " + numberText(x));
    }
}

NuclideRelation nuclideAt(const std::string &name, const JsonValue &value, const std::string &path,
    const std::optional<CalibratedRange> &defaultRange)
{
    const JsonObject &object = objectAt(value, path);
    onlyMembers(
        object, path, { "form", "a", "b", "c", "units", "power", "range", "factors", "note" });
    NuclideRelation relation;
    relation.nuclide = name;
    relation.form = formAt(object, path);
    relation.units = requiredText(object, path, "units");
    if (relation.units != "ccSTP/g/Ma")
        refuse(
            childPath(path, "units"), "\"ccSTP/g/Ma\" is needed, not \"" + relation.units + "\"");
    const JsonValue &power = required(object, path, "power");
    const std::optional<std::int64_t> exponent
        = power.isInteger() ? power.toInteger() : std::nullopt;
    if (!exponent || *exponent < -30 || *exponent > 30)
        refuse(childPath(path, "power"), "a whole number from -30 to 30 is needed");
    relation.power = static_cast<int>(*exponent);
    if (const JsonValue *range = object.find("range"))
        relation.range = rangeAt(*range, childPath(path, "range"));
    else if (defaultRange)
        relation.range = *defaultRange;
    else
        refuse(childPath(path, "range"), "missing (and the set gives no range for all)");
    relation.factors = factorsAt(required(object, path, "factors"), childPath(path, "factors"));
    optionalText(object, path, "note");
    checkPositiveOverRange(relation, path);
    return relation;
}

RelationSource sourceAt(const JsonValue &value, const std::string &path)
{
    const JsonObject &object = objectAt(value, path);
    onlyMembers(object, path, { "citation", "doi", "checked" });
    RelationSource source;
    source.citation = requiredText(object, path, "citation");
    source.doi = optionalText(object, path, "doi");
    source.checked = optionalText(object, path, "checked");
    return source;
}

BernLine bernLineAt(const JsonValue &value, const std::string &path)
{
    const JsonObject &object = objectAt(value, path);
    onlyMembers(object, path, { "slope", "intercept", "source" });
    BernLine line;
    line.slope = requiredNumber(object, path, "slope");
    line.intercept = requiredNumber(object, path, "intercept");
    line.source = requiredText(object, path, "source");
    return line;
}

// Profile name → class: each class must be one the set has factors for.
std::vector<std::pair<std::string, std::string>> profileClassesAt(
    const JsonValue &value, const std::string &path, const std::vector<std::string> &classes)
{
    const JsonObject &object = objectAt(value, path);
    std::vector<std::pair<std::string, std::string>> mapped;
    for (const auto &[profile, chemistry] : object) {
        const std::string member = childPath(path, profile);
        const std::string name = textAt(chemistry, member);
        if (std::find(classes.begin(), classes.end(), name) == classes.end())
            refuse(member, "'" + name + "' is not a class of the set's factors");
        mapped.emplace_back(profile, name);
    }
    return mapped;
}

// Stricter than a database's: every member must be a known text, since a relation-set file is
// written for this program.
DatabaseMetadata metadataAt(const JsonValue &value, const std::string &path)
{
    const JsonObject &object = objectAt(value, path);
    for (const auto &[name, text] : object) {
        if (!isMetadataKey(name))
            refuse(childPath(path, name), "not a member of this format");
        textAt(text, childPath(path, name), false);
    }
    JsonObject top;
    top.set("metadata", value);
    return DatabaseMetadata::fromFile(JsonValue(std::move(top))).value_or(DatabaseMetadata());
}

RelationSet setFrom(const JsonValue &root)
{
    if (!root.isObject())
        refuse("", "a JSON object is needed at the top level");
    const JsonObject &object = root.asObject();
    onlyMembers(object, "",
        { "formatVersion", "name", "source", "shieldingIndicator", "range", "nuclides", "bernPlot",
            "profiles", "metadata", "note" });
    const JsonValue &version = required(object, "", "formatVersion");
    if (!version.isInteger() || version.asInteger() != kRelationSetFormatVersion)
        refuse("formatVersion",
            "this program reads version " + std::to_string(kRelationSetFormatVersion));
    RelationSet set;
    set.name = optionalText(object, "", "name");
    set.source = sourceAt(required(object, "", "source"), "source");
    set.shieldingIndicator = requiredText(object, "", "shieldingIndicator");
    optionalText(object, "", "note");
    std::optional<CalibratedRange> defaultRange;
    if (const JsonValue *range = object.find("range"))
        defaultRange = rangeAt(*range, "range");
    const JsonObject &nuclides = objectAt(required(object, "", "nuclides"), "nuclides");
    if (nuclides.empty())
        refuse("nuclides", "at least one nuclide is needed");
    for (const auto &[name, relation] : nuclides) {
        if (name.empty())
            refuse("nuclides", "a nuclide needs a name");
        set.nuclides.push_back(
            nuclideAt(name, relation, childPath("nuclides", name), defaultRange));
    }
    if (const JsonValue *line = object.find("bernPlot"))
        set.bernLine = bernLineAt(*line, "bernPlot");
    if (const JsonValue *profiles = object.find("profiles"))
        set.profileClasses = profileClassesAt(*profiles, "profiles", set.classes());
    if (const JsonValue *metadata = object.find("metadata"))
        set.metadata = metadataAt(*metadata, "metadata");
    return set;
}

// Names and texts of the file come back in the line: their control characters are shown escaped,
// so that a refusal stays one line.
std::string oneLine(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else if (byte < 0x20 || byte == 0x7f)
            line += std::string("\\u00") + hex[byte >> 4] + hex[byte & 0xf];
        else
            line += c;
    }
    return line;
}

} // namespace

RelationSetReadResult readRelationSet(std::string_view text)
{
    RelationSetReadResult result;
    try {
        JsonReadResult parsed = parseJson(text);
        if (!parsed.ok()) {
            result.error = oneLine("not a JSON text: " + parsed.error);
            return result;
        }
        result.set = setFrom(parsed.value);
    } catch (const Refusal &refusal) {
        result.set.reset();
        result.error
            = oneLine(refusal.member.empty() ? refusal.problem
                                             : "member " + refusal.member + ": " + refusal.problem);
    } catch (const std::exception &error) {
        result.set.reset();
        result.error = oneLine(std::string("cannot be read: ") + error.what());
    }
    return result;
}

RelationSetReadResult loadRelationSet(const std::string &path)
{
    const std::string prefix = "Relation set '" + path + "': ";
    FileReadResult file = readWholeFile(path);
    if (!file.ok) {
        RelationSetReadResult result;
        result.error = prefix + file.error;
        return result;
    }
    RelationSetReadResult result = readRelationSet(file.content);
    if (!result.ok())
        result.error = prefix + result.error;
    return result;
}

} // namespace talveron::relations
