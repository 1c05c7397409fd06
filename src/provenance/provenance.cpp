#include "provenance/provenance.h"

#include "core/number_text.h"
#include "data/calculation/measurement_slots.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/relations/empirical_results.h"
#include "provenance/build_info.h"
#include "provenance/file_digest.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <cctype>

namespace talveron {

namespace {

// "2 × 10^-9 ccSTP/g/Ma" from a mantissa, a power of ten and units; "" without a mantissa.
std::string quantityText(
    const Settings &settings, const char *value, const char *power, const std::string &units)
{
    if (settings[value].isNull())
        return std::string();
    std::string text = numberText(settings[value]);
    const std::optional<std::int64_t> exponent = settings.integer(power);
    if (exponent && *exponent != 0)
        text += " × 10^" + std::to_string(*exponent);
    return units.empty() ? text : text + " " + units;
}

// " ± 0.2" or " ± 5 %", or "" without a σ.
std::string sigmaText(const Settings &settings, const char *sigma, const char *isPercent)
{
    if (settings[sigma].isNull())
        return std::string();
    return " ± " + numberText(settings[sigma]) + (settings.flag(isPercent) ? " %" : "");
}

std::string quantityName(
    const Settings &settings, const char *isotopeA, const char *isotopeB, bool ratiometric)
{
    return ratiometric ? settings.text(isotopeA) + "/" + settings.text(isotopeB)
                       : settings.text(isotopeA);
}

std::string filterText(const Settings &settings)
{
    using namespace keys;
    std::string text;
    const auto add = [&](const char *name, const char *key) {
        if (!settings[key].isNull())
            text
                += (text.empty() ? "" : ", ") + std::string(name) + " " + numberText(settings[key]);
    };
    add("minimum radius", kMinimumRadius);
    add("maximum radius", kMaximumRadius);
    add("maximum percent difference", kMaximumPercent);
    add("maximum |Δ|/σ", kMaximumSigma);
    if (settings.flag(kOnlyJointFit))
        text += std::string(text.empty() ? "" : ", ") + "only rows that fit both";
    return text.empty() ? std::string("none") : text;
}

// The measured quantity, always, with the model uncertainties after it while given.
std::string measuredLines(const Settings &settings, const MeasurementSlot &slot)
{
    using namespace keys;
    const MeasurementNames &names = slot.settings;
    const bool ratiometric = settings.flag(kFlagRatiometric);
    std::string lines = provenanceLine(slot.provenanceLabel,
        quantityName(settings, names.isotope, kIsotopeB, ratiometric) + " "
            + quantityText(settings, names.value, ratiometric ? "" : names.power,
                ratiometric ? std::string() : settings.text(names.units))
            + sigmaText(settings, names.sigma, names.sigmaPercent));
    for (const auto &[name, key] :
        { std::pair { "model uncertainty percent", kModelUncertaintyPercent },
            std::pair { "model uncertainty of ratios percent", kModelUncertaintyRatioPercent } })
        if (!settings[key].isNull())
            lines += provenanceLine(name, numberText(settings[key]));
    return lines;
}

// The second measurement while given: an isotope's rate in its units (by default the table's),
// or a ratio.
std::string secondLine(const Settings &settings, const MeasurementSlot &slot)
{
    using namespace keys;
    const MeasurementNames &names = slot.settings;
    if (settings.text(names.isotope).empty() || settings[names.value].isNull())
        return std::string();
    const bool ratio = !settings.text(kSecondIsotopeB).empty();
    return provenanceLine(slot.provenanceLabel,
        quantityName(settings, names.isotope, kSecondIsotopeB, ratio) + " "
            + quantityText(settings, names.value, ratio ? "" : names.power,
                ratio                                ? std::string()
                    : settings[names.units].isNull() ? settings.text(kTableUnits)
                                                     : settings.text(names.units))
            + sigmaText(settings, names.sigma, names.sigmaPercent));
}

// "{value} × 10^{power} {units} ± {σ}" of a slot, its units by default the slot's.
std::string slotQuantity(const Settings &settings, const MeasurementSlot &slot)
{
    const MeasurementNames &names = slot.settings;
    return quantityText(settings, names.value, names.power ? names.power : "",
               settings[names.units].isNull() ? std::string(slot.defaultUnits)
                                              : settings.text(names.units))
        + sigmaText(settings, names.sigma, names.sigmaPercent ? names.sigmaPercent : "");
}

// The measured values and uncertainties, each line only while given, in the order of the slots;
// the slots of fixed isotopes (the concordance's) share one line, their σ in the same power of ten.
std::string measurementLines(const Settings &settings)
{
    using namespace keys;
    const MeasurementSlot &measured = measurementSlot(Slot::Measured);
    const MeasurementSlot &second = measurementSlot(Slot::Second);
    std::string lines;
    std::string sharedLabel;
    std::string shared;
    for (const MeasurementSlot &slot : measurementSlots()) {
        const MeasurementNames &names = slot.settings;
        if (&slot == &measured) {
            lines += measuredLines(settings, slot);
        } else if (&slot == &second) {
            lines += secondLine(settings, slot);
        } else if (slot.fixedIsotope) {
            sharedLabel = slot.provenanceLabel;
            if (!settings[names.value].isNull())
                shared += (shared.empty() ? "" : ", ") + std::string(slot.fixedIsotope) + " "
                    + slotQuantity(settings, slot);
        } else if (!settings.text(names.isotope).empty() && !settings[names.value].isNull()) {
            lines += provenanceLine(slot.provenanceLabel,
                settings.text(names.isotope) + " " + slotQuantity(settings, slot));
        }
        // A find's terrestrial age, by which the pair takes the activity at the fall.
        if (&slot == &measurementSlot(Slot::PairConcentration)
            && !settings[kPairTerrestrialAge].isNull())
            lines += provenanceLine("pair terrestrial age",
                quantityText(settings, kPairTerrestrialAge, "", "Ma")
                    + sigmaText(settings, kPairTerrestrialAgeSigma, ""));
    }
    if (!shared.empty())
        lines += provenanceLine(sharedLabel, shared);
    // Only a density that is used: a hand-edited 0 gives no masses.
    if (usableDensity(settings.number(kMeteoroidDensity)))
        lines += provenanceLine("density g/cm\u00b3", numberText(settings[kMeteoroidDensity]))
            + (settings.flag(kDepthsInGramsPerCm2) ? provenanceLine("depths", "also in g/cm\u00b2")
                                                   : std::string());
    return lines;
}

} // namespace

std::string compositionText(const JsonValue *composition)
{
    if (!composition || !composition->isObject())
        return std::string();
    std::string text;
    for (const auto &[element, abundance] : composition->asObject())
        text += (text.empty() ? "" : ", ") + element + " " + numberText(abundance);
    return text + " (weight %)";
}

std::string provenanceLine(const std::string &key, const std::string &value)
{
    std::string line = "# " + key + ": " + value;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line + '\n';
}

std::string metadataLines(const std::string &what, const DatabaseMetadata &metadata)
{
    std::string lines;
    for (const MetadataField &field : kMetadataFields)
        if (const std::string *text = metadata.field(field.key)) {
            std::string label = field.label;
            // "GCR normalisation" keeps its capitals; the others read as words.
            if (label.size() > 1 && !std::isupper(static_cast<unsigned char>(label[1])))
                label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
            lines += provenanceLine(what + " " + label, *text);
        }
    return lines;
}

std::string relationSetLines(
    const relations::RelationSet &set, const std::string &path, const std::string &digest)
{
    std::string lines
        = provenanceLine("relations", path) + provenanceLine("relations SHA-256", digest);
    if (!set.name.empty())
        lines += provenanceLine("relations name", set.name);
    lines += provenanceLine("relations source", set.source.citation);
    if (!set.source.doi.empty())
        lines += provenanceLine("relations DOI", set.source.doi);
    if (set.metadata)
        lines += metadataLines("relations", *set.metadata);
    const relations::NuclideRelation *previous = nullptr;
    for (const relations::NuclideRelation &relation : set.nuclides) {
        const std::string units = relations::relationUnitsText(relation);
        // A range that the set gives all its nuclides is sourced once.
        const std::string source = previous && previous->range.source == relation.range.source
            ? "source as for " + previous->nuclide
            : relation.range.source;
        lines += provenanceLine("relation " + relation.nuclide,
            "P = " + relation.form.text() + " in " + units + "; calibrated for x "
                + numberText(relation.range.min) + " to " + numberText(relation.range.max) + " ("
                + source + ")");
        if (!previous || previous->range.source != relation.range.source)
            previous = &relation;
    }
    return lines;
}

std::string exportProvenance(const ExportInputs &inputs, const ExportSources &sources)
{
    using namespace keys;
    const Settings &settings = *inputs.settings;
    const std::optional<std::string> digest = sha256OfFile(inputs.databasePath);
    const std::optional<double> correction = settings.number(kCorrectionFactor);
    std::string companion;
    if (!inputs.companionPath.empty()) {
        const std::optional<std::string> companionDigest = sha256OfFile(inputs.companionPath);
        companion = provenanceLine("companion database", inputs.companionPath)
            + provenanceLine("companion database SHA-256",
                companionDigest ? *companionDigest : std::string("unreadable"));
    }
    std::string relations;
    if (sources.relations) {
        const std::optional<std::string> relationsDigest = sha256OfFile(sources.relationsPath);
        relations = relationSetLines(*sources.relations, sources.relationsPath,
            relationsDigest ? *relationsDigest : std::string("unreadable"));
        // The relations' own inputs, only while x is given.
        if (!settings[kShieldingRatioValue].isNull())
            relations += provenanceLine("shielding ratio (22Ne/21Ne)c",
                             quantityText(settings, kShieldingRatioValue, "", "")
                                 + sigmaText(settings, kShieldingRatioSigma, ""))
                + provenanceLine("chemistry class",
                    settings.text(kRelationClass).empty() ? std::string("from the profile")
                                                          : settings.text(kRelationClass))
                + (settings.flag(kSodiumCorrection)
                        ? provenanceLine("Na correction", "from the composition")
                        : std::string());
    }
    return provenanceLine("program", inputs.program) + provenanceLine("compiled on", BUILD_DATE)
        + provenanceLine("database", inputs.databasePath)
        + provenanceLine("database SHA-256", digest ? *digest : std::string("unreadable"))
        + (sources.databaseMetadata ? metadataLines("database", *sources.databaseMetadata)
                                    : std::string())
        + provenanceLine("database type", settings.text(kDatabaseType)) + companion + relations
        + provenanceLine("profiles", settings.text(kProfilePath))
        + provenanceLine("profile", settings.text(kProfile))
        + provenanceLine("composition", compositionText(inputs.composition))
        + provenanceLine("table units", settings.text(kTableUnits))
        + provenanceLine("table power of ten", numberText(settings[kTableScaling]))
        + provenanceLine("correction factor",
            settings.flag(kApplyCorrectionFactor) && correction ? numberText(*correction)
                                                                : std::string("off"))
        + measurementLines(settings) + provenanceLine("filters", filterText(settings))
        + provenanceLine("output", inputs.rows);
}

} // namespace talveron
