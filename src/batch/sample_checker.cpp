#include "batch/sample_checker.h"

#include "batch/csv_fields.h"
#include "batch/csv_record_reader.h"
#include "batch/raw_gas_fields.h"
#include "batch/sample_numbers.h"
#include "batch/utf8_text.h"
#include "core/number_text.h"
#include "core/plain_text.h"
#include "data/calculation/calculation.h"
#include "data/exposure/exposure_inputs.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/radionuclides/radionuclide_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>

namespace talveron::batch {

namespace {

using namespace sample_numbers;

bool contains(const std::vector<std::string> &list, const std::string &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Line breaks as a samples file's record holds them inside a field: CR LF and a CR alone as LF.
std::string withLineFeeds(const std::string &text)
{
    std::string fed;
    fed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            fed += text[i];
            continue;
        }
        fed += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return fed;
}

} // namespace

SampleChecker::SampleChecker(std::string fileName, SampleVocabulary vocabulary)
    : m_fileName(std::move(fileName)), m_vocabulary(std::move(vocabulary))
{ }

InputError SampleChecker::error(Field field, std::string message) const
{
    return InputError { m_fileName, field.line, field.at, std::move(message) };
}

void SampleChecker::clearColumns()
{
    m_columns.clear();
    m_namedColumns.clear();
    m_exposureColumns = false;
    m_concordanceColumns = false;
    m_densityColumn = false;
    m_rawGasColumns = false;
}

std::optional<InputError> SampleChecker::checkNamed(
    const std::vector<std::string> &names, std::vector<std::string> values, Sample &sample)
{
    // As a header row on line 1 and the line under it, so that a message reads as the file's.
    if (names != m_namedColumns) {
        std::vector<std::string> header = names;
        std::vector<std::size_t> headerLines;
        if (std::optional<InputError> wrong = asRecordText(header, 1, headerLines))
            return wrong;
        std::vector<InputError> errors;
        if (!setColumns(SampleFields { header, headerLines, 1 }, errors))
            return errors.front();
        m_namedColumns = names;
    }
    std::vector<std::size_t> lines;
    if (std::optional<InputError> wrong = asRecordText(values, 2, lines))
        return wrong;
    return check(SampleFields { values, lines, 2 }, sample);
}

std::optional<InputError> SampleChecker::asRecordText(
    std::vector<std::string> &texts, std::size_t firstLine, std::vector<std::size_t> &lines) const
{
    // A file's record is refused whole beyond its limit, before its fields are looked at.
    std::size_t recordBytes = texts.empty() ? 0 : texts.size() - 1;
    for (const std::string &text : texts)
        recordBytes += csvFieldBytes(text);
    if (recordBytes > CsvRecordReader::kMaximumRecordBytes)
        return error({ firstLine, 1 }, "line longer than 1 MB");
    lines.resize(texts.size());
    std::size_t line = firstLine;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string &text = texts[i];
        lines[i] = line;
        if (text.find('\r') != std::string::npos)
            text = withLineFeeds(text);
        const std::size_t bad = invalidUtf8Offset(text);
        const std::size_t nul = text.find('\0');
        if (bad != std::string::npos || nul != std::string::npos) {
            const std::size_t at = std::min(bad, nul);
            return error({ line
                                 + static_cast<std::size_t>(std::count(text.begin(),
                                     text.begin() + static_cast<std::ptrdiff_t>(at), '\n')),
                             i + 1 },
                at == nul ? "NUL byte in the field" : "invalid UTF-8 in the field");
        }
        line += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    return std::nullopt;
}

const std::vector<SampleChecker::Column> &SampleChecker::knownColumns()
{
    static const std::vector<Column> kKnown = [] {
        std::vector<Column> known;
        const auto add = [&known](Role role, const char *name, Slot slot = Slot::Measured,
                             Part part = Part::None) {
            const std::string lower = lowerAscii(name);
            // The concordance's three slots share their units' column.
            if (std::none_of(known.begin(), known.end(),
                    [&lower](const Column &c) { return c.name == lower; }))
                known.push_back(Column { role, slot, part, lower });
        };
        add(Role::Sample, "sample");
        add(Role::Profile, "profile");
        add(Role::ModelUncertainty, "model_uncertainty_percent");
        add(Role::ModelUncertaintyRatio, "model_uncertainty_ratio_percent");
        using Name = const char *MeasurementNames::*;
        static constexpr std::pair<Name, Part> kParts[] = {
            { &MeasurementNames::isotope, Part::Isotope },
            { &MeasurementNames::value, Part::Value },
            { &MeasurementNames::power, Part::Power },
            { &MeasurementNames::units, Part::Units },
            { &MeasurementNames::sigma, Part::Sigma },
            { &MeasurementNames::sigmaPercent, Part::SigmaPercent },
        };
        for (std::size_t i = 0; i < kSlotCount; ++i)
            for (const auto &[name, part] : kParts)
                if (const char *column = measurementSlots()[i].csv.*name)
                    add(Role::Measurement, column, static_cast<Slot>(i), part);
        add(Role::PairTerrestrialAge, "pair_terrestrial_age");
        add(Role::PairTerrestrialAgeSigma, "pair_terrestrial_age_sigma");
        add(Role::Density, "density");
        add(Role::CompositionSigma, "composition_sigma_percent");
        add(Role::ShieldingRatio, "shielding_ratio");
        add(Role::ShieldingRatioSigma, "shielding_ratio_sigma");
        add(Role::ChemistryClass, "class");
        add(Role::SodiumCorrection, "sodium_correction");
        add(Role::SodiumShare, "sodium_share");
        return known;
    }();
    return kKnown;
}

bool SampleChecker::exposureColumn(const Column &column)
{
    // The summary's uncertainty and exposure-age fields: the measured value's σ, the model
    // uncertainties and the age's concentration.
    if (column.role == Role::ModelUncertainty || column.role == Role::ModelUncertaintyRatio)
        return true;
    if (column.role != Role::Measurement)
        return false;
    return column.slot == Slot::Concentration
        || (column.slot == Slot::Measured
            && (column.part == Part::Sigma || column.part == Part::SigmaPercent));
}

bool SampleChecker::setColumns(const SampleFields &record, std::vector<InputError> &errors)
{
    const std::vector<Column> &kKnown = knownColumns();
    const std::vector<std::string> &fields = record.texts;
    const std::size_t errorsBefore = errors.size();
    clearColumns();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field field { record.lines[i], i + 1 };
        const std::string name = trimmed(fields[i]);
        const std::string lower = lowerAscii(name);
        const auto known = std::find_if(
            kKnown.begin(), kKnown.end(), [&lower](const Column &c) { return c.name == lower; });
        std::optional<Column> column;
        if (known != kKnown.end())
            column = Column { known->role, known->slot, known->part, name };
        else if (contains(m_vocabulary.elements, name))
            column = Column { Role::Element, Slot::Measured, Part::None, name };
        else if (raw_gas_fields::isColumn(lower))
            // By its lower-case name, which tells one raw-gas column from another.
            column = Column { Role::RawGas, Slot::Measured, Part::None, lower };
        if (!column) {
            errors.push_back(error(field, "unknown column or element '" + printable(name) + "'"));
            continue;
        }
        const bool repeated = std::any_of(m_columns.begin(), m_columns.end(),
            [&column](const Column &c) { return c.sameKind(*column); });
        if (repeated) {
            errors.push_back(error(field, "column '" + printable(name) + "' given twice"));
            continue;
        }
        m_columns.push_back(*column);
        m_exposureColumns = m_exposureColumns || exposureColumn(*column);
        // 83Kr and 126Xe are the empirical relations' alone: no concordance fields for them.
        m_concordanceColumns = m_concordanceColumns
            || (column->role == Role::Measurement && measurementSlot(column->slot).fixedIsotope
                && column->slot != Slot::Concordance83Kr && column->slot != Slot::Concordance126Xe);
        m_densityColumn = m_densityColumn || column->role == Role::Density;
        if (column->role == Role::RawGas && !m_rawGasColumns) {
            m_rawGasColumns = true;
            if (!m_vocabulary.endMembers)
                errors.push_back(error(field,
                    "column '" + printable(name)
                        + "' needs an end-member library: " + m_vocabulary.endMembersError));
        }
    }
    // What is missing is missing after the last field: the sample's name, the measured quantity
    // and its value.
    const Field end { record.lines.back(), fields.size() + 1 };
    const MeasurementSlot &measured = measurementSlot(Slot::Measured);
    const std::pair<Column, const char *> kRequired[] = {
        { Column { Role::Sample, Slot::Measured, Part::None, {} }, "sample" },
        { Column { Role::Measurement, Slot::Measured, Part::Isotope, {} }, measured.csv.isotope },
        { Column { Role::Measurement, Slot::Measured, Part::Value, {} }, measured.csv.value },
    };
    for (const auto &[required, name] : kRequired) {
        const bool present = std::any_of(m_columns.begin(), m_columns.end(),
            [&required = required](const Column &c) { return c.sameKind(required); });
        if (!present)
            errors.push_back(error(end, std::string("missing column '") + name + "'"));
    }
    const bool composition = std::any_of(m_columns.begin(), m_columns.end(),
        [](const Column &c) { return c.role == Role::Profile || c.role == Role::Element; });
    if (!composition)
        errors.push_back(error(end, "missing column 'profile' or element columns"));
    // Unknown columns would shift every later field: the columns must all be known to go on.
    return errors.size() == errorsBefore;
}

SampleChecker::Field SampleChecker::fieldAt(const SampleFields &record, std::size_t index) const
{
    return { record.lines[std::min(index, record.lines.size() - 1)], index + 1 };
}

SampleChecker::Field SampleChecker::fieldOf(const SampleFields &record, Role role) const
{
    return fieldAt(record,
        static_cast<std::size_t>(std::find_if(m_columns.begin(), m_columns.end(),
                                     [role](const Column &c) { return c.role == role; })
            - m_columns.begin()));
}

SampleChecker::Field SampleChecker::fieldOf(const SampleFields &record, Slot slot, Part part) const
{
    return fieldAt(record,
        static_cast<std::size_t>(std::find_if(m_columns.begin(), m_columns.end(),
                                     [slot, part](const Column &c) {
                                         return c.role == Role::Measurement && c.slot == slot
                                             && c.part == part;
                                     })
            - m_columns.begin()));
}

namespace {

// The order in which a line's rules between fields are judged, and then its formed numbers: a
// line with several faults is refused for the one it always was.
const std::vector<Slot> &pairingOrder()
{
    static const std::vector<Slot> kOrder = slotsInOrder(
        { Slot::Concordance3He, Slot::Concordance21Ne, Slot::Concordance38Ar, Slot::Measured,
            Slot::Concentration, Slot::Second, Slot::Activity, Slot::PairConcentration });
    return kOrder;
}

const std::vector<Slot> &numbersOrder()
{
    static const std::vector<Slot> kOrder = slotsInOrder({ Slot::Activity, Slot::PairConcentration,
        Slot::Measured, Slot::Concentration, Slot::Second });
    return kOrder;
}

// "a concentration", "an activity".
std::string withArticle(const std::string &words)
{
    const bool vowel = !words.empty() && std::string("aeiou").find(words[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + words;
}

} // namespace

std::optional<InputError> SampleChecker::check(const SampleFields &record, Sample &sample) const
{
    const std::vector<std::string> &fields = record.texts;
    if (fields.size() != m_columns.size()) {
        const std::size_t at = std::min(fields.size(), m_columns.size()) + 1;
        return error({ record.lines[std::min(at, fields.size()) - 1], at },
            "expected " + std::to_string(m_columns.size()) + " fields, found "
                + std::to_string(fields.size()));
    }

    sample.line = record.firstLine;
    GivenParts given;
    Field firstElement { 0, 0 };
    std::optional<std::size_t> blankValue; // the value's column, left for the separated gas
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        const Field field { record.lines[i], i + 1 };
        const std::string text = trimmed(fields[i]);
        if (column.role == Role::Element && !text.empty() && firstElement.at == 0)
            firstElement = field;
        if (column.role == Role::RawGas) {
            if (std::optional<std::string> wrong
                = raw_gas_fields::read(column.name, text, sample.inputs.rawGas))
                return error(field, std::move(*wrong));
            continue;
        }
        if (column.role == Role::Measurement && column.slot == Slot::Measured
            && column.part == Part::Value && text.empty() && m_rawGasColumns) {
            // Left for the separated gas to fill.
            blankValue = i;
            continue;
        }
        const std::optional<InputError> rejected = column.role == Role::Measurement
            ? readMeasurementField(column, text, field, sample, given)
            : column.role <= Role::Element ? readPlainField(column, text, field, sample)
                                           : readOtherField(column.role, text, field, sample);
        if (rejected)
            return rejected;
    }
    sample.inputs.ratiometric = sample.ratiometric();
    if (sample.ratiometric() && sample.power() != 0)
        return error(fieldOf(record, Slot::Measured, Part::Power), "a ratio takes no power of ten");
    if (!sample.profile().empty() && !sample.composition.empty())
        return error(firstElement, "both a profile and abundances given");
    if (sample.profile().empty() && sample.composition.empty()) {
        const auto composition = std::find_if(m_columns.begin(), m_columns.end(),
            [](const Column &c) { return c.role == Role::Profile || c.role == Role::Element; });
        return error(
            fieldOf(record, composition->role), "neither a profile nor any abundance given");
    }
    if (m_rawGasColumns)
        if (std::optional<InputError> rejected = feedRawGas(record, blankValue, sample, given))
            return rejected;
    // A slot the line leaves blank breaks no rule but the pair's own (its terrestrial age).
    for (const Slot slot : pairingOrder()) {
        const auto i = static_cast<std::size_t>(slot);
        if (!given.any[i] && slot != Slot::PairConcentration)
            continue;
        if (std::optional<InputError> rejected
            = checkPairing(record, sample, slot, given.sigmas[i]))
            return rejected;
    }
    if (std::optional<InputError> rejected = checkRelationFields(record, sample))
        return rejected;
    for (const Slot slot : numbersOrder())
        if (given.any[static_cast<std::size_t>(slot)])
            if (std::optional<InputError> rejected = checkFormedNumbers(record, sample, slot))
                return rejected;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::feedRawGas(const SampleFields &record,
    std::optional<std::size_t> blankValue, Sample &sample, GivenParts &given) const
{
    if (blankValue && !sample.inputs.rawGas.given()) {
        // A line without raw gas needs its value, as in a file without these columns.
        const Column &column = m_columns[*blankValue];
        return readMeasurementField(
            column, std::string(), fieldAt(record, *blankValue), sample, given);
    }
    if (blankValue)
        sample.valueFields[static_cast<std::size_t>(Slot::Measured)]
            = FieldPosition { record.lines[*blankValue], *blankValue + 1 };
    const std::optional<raw_gas_fields::Rejection> rejected = raw_gas_fields::separateAndFeed(
        sample, *m_vocabulary.endMembers, m_vocabulary.exposureAges, m_vocabulary.relations);
    if (!rejected)
        return std::nullopt;
    const auto named = [&rejected](const Column &c) {
        return (c.role == Role::RawGas && c.name == rejected->column)
            || (rejected->column == "value" && c.role == Role::Measurement
                && c.slot == Slot::Measured && c.part == Part::Value);
    };
    auto at = std::find_if(m_columns.begin(), m_columns.end(), named);
    // A column the header does not name is pointed at by the first raw-gas column.
    if (at == m_columns.end())
        at = std::find_if(m_columns.begin(), m_columns.end(),
            [](const Column &c) { return c.role == Role::RawGas; });
    return error(
        fieldAt(record, static_cast<std::size_t>(at - m_columns.begin())), rejected->message);
}

std::optional<InputError> SampleChecker::readQuantity(
    const std::string &text, Field field, std::string &isotopeA, std::string &isotopeB) const
{
    const std::size_t slash = text.find('/');
    isotopeA = trimmed(text.substr(0, slash));
    isotopeB = slash == std::string::npos ? std::string() : trimmed(text.substr(slash + 1));
    for (const std::string *isotope : { &isotopeA, &isotopeB }) {
        if (isotope == &isotopeB && slash == std::string::npos)
            continue;
        if (!contains(m_vocabulary.isotopes, *isotope))
            return error(field, "unknown isotope '" + printable(*isotope) + "'");
    }
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readPlainField(
    const Column &column, const std::string &text, Field field, Sample &sample) const
{
    switch (column.role) {
    case Role::Sample:
        if (text.empty())
            return error(field, "empty sample name");
        sample.name = text;
        break;
    case Role::Profile:
        if (text.empty())
            break;
        if (!contains(m_vocabulary.profiles, text))
            return error(field,
                m_vocabulary.hasRepository
                    ? "unknown profile '" + printable(text) + "'"
                    : "profile '" + printable(text) + "' but no repository given");
        sample.inputs.profile = text;
        break;
    case Role::Element: {
        if (text.empty())
            break;
        const std::optional<double> abundance = readNumber(text);
        if (!abundance || !(*abundance >= 0.0 && *abundance <= 100.0))
            return error(field,
                "bad abundance '" + printable(text) + "' for " + column.name
                    + " (0 to 100 weight %)");
        // Every abundance given here counts, also one written without a fraction.
        sample.composition.set(column.name, JsonValue(*abundance + 0.0));
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readNonNegativeField(
    const std::string &text, Field field, const char *what, std::optional<double> &into) const
{
    double number = 0.0;
    if (std::optional<std::string> wrong = readNonNegative(text, what, number))
        return error(field, std::move(*wrong));
    into = number;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readPowerField(
    const std::string &text, Field field, std::int64_t &into) const
{
    const std::optional<std::int64_t> power = readPowerOfTen(text);
    if (!power)
        return error(field, "bad power of ten '" + printable(text) + "' (a whole number)");
    into = *power;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readMeasurementField(const Column &column,
    const std::string &text, Field field, Sample &sample, GivenParts &given) const
{
    const MeasurementSlot &slot = measurementSlot(column.slot);
    // The measured quantity and its value are read even when blank: every line gives them.
    const bool required = column.slot == Slot::Measured
        && (column.part == Part::Isotope || column.part == Part::Value);
    if (text.empty() && !required)
        return std::nullopt;
    // Radionuclide rates give no exposure age: its inputs are left out with a warning.
    if (slot.exposureAge && !m_vocabulary.exposureAges) {
        if (!sample.radionuclideAgeField)
            sample.radionuclideAgeField = FieldPosition { field.line, field.at };
        return std::nullopt;
    }
    given.any[static_cast<std::size_t>(column.slot)] = true;
    TypedMeasurement &measurement = slot.measurement(sample.inputs);
    switch (column.part) {
    case Part::Isotope:
        return readIsotopeField(slot, text, field, sample);
    case Part::Value:
        sample.valueFields[static_cast<std::size_t>(column.slot)] = { field.line, field.at };
        return readNonNegativeField(text, field, slot.words.value, measurement.value);
    case Part::Power: {
        std::int64_t power = 0;
        if (std::optional<InputError> wrong = readPowerField(text, field, power))
            return wrong;
        measurement.scaling = static_cast<double>(power);
        return std::nullopt;
    }
    case Part::Units:
        return readUnitsField(slot, text, field, sample);
    case Part::Sigma:
    case Part::SigmaPercent: {
        const bool percent = column.part == Part::SigmaPercent;
        given.sigmas[static_cast<std::size_t>(column.slot)]
            |= percent ? kPercentSigma : kAbsoluteSigma;
        measurement.sigmaIsPercent = percent;
        return readNonNegativeField(
            text, field, percent ? slot.words.sigmaPercent : slot.words.sigma, measurement.sigma);
    }
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::readIsotopeField(
    const MeasurementSlot &slot, const std::string &text, Field field, Sample &sample) const
{
    std::string &isotope = slot.isotope(sample.inputs);
    if (slot.isotopeKind == IsotopeKind::Quantity)
        return readQuantity(text, field, isotope, slot.denominator(sample.inputs));
    const bool nuclide = slot.isotopeKind == IsotopeKind::Radionuclide
        || slot.isotopeKind == IsotopeKind::StableNuclide;
    if (!contains(nuclide ? m_vocabulary.nuclides : m_vocabulary.isotopes, text))
        return error(field, "unknown isotope '" + printable(text) + "'");
    // A nuclide of the wrong kind would give no ages at all, and say nothing.
    if (slot.isotopeKind == IsotopeKind::Radionuclide
        && !contains(m_vocabulary.radionuclides, text))
        return error(field,
            "'" + printable(text)
                + "' is not a radionuclide: an activity needs an isotope of a radionuclide "
                  "database with a known half-life");
    if (slot.isotopeKind == IsotopeKind::StableNuclide
        && !contains(m_vocabulary.stableNuclides, text))
        return error(field,
            "'" + printable(text)
                + "' is not a stable nuclide: a pair needs a noble gas of a noble-gas "
                  "database");
    isotope = text;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readUnitsField(
    const MeasurementSlot &slot, const std::string &text, Field field, Sample &sample) const
{
    switch (slot.unitsKind) {
    case UnitsKind::Table:
        if (!contains(m_vocabulary.units, text))
            return error(field, "unknown units '" + printable(text) + "' for this database");
        break;
    case UnitsKind::Concentration:
        if (text != kConcentrationCcStp && text != kConcentrationAtoms)
            return error(field,
                "unknown concentration units '" + printable(text) + "' (ccSTP/g or atoms/g)");
        break;
    case UnitsKind::Activity: {
        const std::optional<std::string> element = activityElement(text);
        if (!element || (!element->empty() && !contains(m_vocabulary.elements, *element)))
            return error(field,
                "unknown activity units '" + printable(text)
                    + "' (dpm/kg, or dpm/kg of an element such as dpm/kg Fe)");
        break;
    }
    }
    for (const MeasurementSlot &other : measurementSlots())
        if (other.csv.units && std::strcmp(other.csv.units, slot.csv.units) == 0)
            other.measurement(sample.inputs).units = text;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readOtherField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    SampleInputs &inputs = sample.inputs;
    switch (role) {
    case Role::ModelUncertainty:
        return readNonNegativeField(
            text, field, "model uncertainty", inputs.modelUncertaintyPercent);
    case Role::ModelUncertaintyRatio:
        return readNonNegativeField(
            text, field, "model uncertainty of ratios", inputs.modelUncertaintyRatioPercent);
    case Role::PairTerrestrialAge:
        return readNonNegativeField(text, field, "pair terrestrial age", inputs.pairTerrestrialAge);
    case Role::PairTerrestrialAgeSigma:
        return readNonNegativeField(
            text, field, "pair terrestrial age sigma", inputs.pairTerrestrialAgeSigma);
    case Role::Density:
        return readDensityField(text, field, sample);
    case Role::CompositionSigma:
        return readNonNegativeField(
            text, field, "composition sigma", inputs.compositionSigmaPercent);
    case Role::ShieldingRatio:
    case Role::ShieldingRatioSigma:
    case Role::ChemistryClass:
    case Role::SodiumCorrection:
    case Role::SodiumShare:
        return readRelationField(role, text, field, sample);
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::readDensityField(
    const std::string &text, Field field, Sample &sample) const
{
    const std::optional<double> density = readNumber(text);
    // The window's field takes the same numbers.
    if (!usableDensity(density))
        return error(field,
            "bad density '" + printable(text) + "' (g/cm\u00b3, more than 0 and at most "
                + numberText(static_cast<std::int64_t>(kMaximumMeteoroidDensity)) + ")");
    sample.inputs.meteoroidDensity = *density + 0.0;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::checkPairing(
    const SampleFields &record, const Sample &sample, Slot slot, unsigned char sigmaParts) const
{
    const MeasurementSlot &names = measurementSlot(slot);
    const MeasurementNames &csv = names.csv;
    const bool value = sample.given(slot);
    const bool isotope = !isotopeOf(names, sample.inputs).empty();
    // A slot the line gives nothing of can break only a rule of its own (the pair's age).
    if (!value && !isotope && sigmaParts == 0)
        return slot == Slot::PairConcentration ? checkSlotRules(record, sample, slot)
                                               : std::nullopt;
    const auto at = [&](Part part) { return fieldOf(record, slot, part); };
    if (sigmaParts == (kAbsoluteSigma | kPercentSigma))
        return error(at(Part::SigmaPercent),
            std::string("both ") + csv.sigma + " and " + csv.sigmaPercent + " given");
    if (names.isotope) {
        if (value && !isotope)
            return error(
                at(Part::Value), withArticle(names.words.value) + " needs its " + csv.isotope);
        if (isotope && !value)
            return error(at(Part::Isotope),
                std::string(csv.isotope) + " '" + quantityOf(names, sample.inputs) + "' needs "
                    + withArticle(csv.value));
    }
    if (std::optional<InputError> wrong = checkSlotRules(record, sample, slot))
        return wrong;
    if (sigmaParts != 0 && !value) {
        const Field sigma = at(sigmaParts & kAbsoluteSigma ? Part::Sigma : Part::SigmaPercent);
        // A slot of a fixed isotope is named by its columns.
        return error(sigma,
            names.isotope
                ? withArticle(names.words.sigma) + " without " + withArticle(names.words.value)
                : std::string(csv.sigma) + " without " + csv.value);
    }
    return std::nullopt;
}

std::optional<InputError> SampleChecker::checkSlotRules(
    const SampleFields &record, const Sample &sample, Slot slot) const
{
    const MeasurementSlot &names = measurementSlot(slot);
    const TypedMeasurement &measurement = sample.measurement(slot);
    if (ratioOf(names, sample.inputs) && measurement.scaling.value_or(0.0) != 0.0)
        return error(fieldOf(record, slot, Part::Power), "a ratio takes no power of ten");
    if (slot != Slot::PairConcentration)
        return std::nullopt;
    const SampleInputs &inputs = sample.inputs;
    if (measurement.value && !sample.given(Slot::Activity))
        return error(fieldOf(record, slot, Part::Value),
            "a pair concentration needs a radionuclide and its activity");
    if (inputs.pairTerrestrialAge && !measurement.value)
        return error(fieldOf(record, Role::PairTerrestrialAge),
            "a pair terrestrial age needs a pair_concentration");
    if (inputs.pairTerrestrialAgeSigma && !inputs.pairTerrestrialAge)
        return error(fieldOf(record, Role::PairTerrestrialAgeSigma),
            "a pair terrestrial age sigma without a pair terrestrial age");
    return std::nullopt;
}

std::optional<InputError> SampleChecker::formedNumberError(const SampleFields &record, Field field,
    const char *what, double mantissa, std::int64_t power, const std::string &units,
    bool shown) const
{
    const std::string &tableUnits = m_vocabulary.tableUnits;
    const double factor = tableFactor(units);
    const std::int64_t tablePower = shown ? m_vocabulary.tablePower : 0;
    const bool nonZero = mantissa != 0.0;
    const double scaled = powerOfTen(static_cast<double>(power)) * mantissa;
    std::string where;
    Range range = rangeOf(scaled, nonZero);
    if (range == Range::Usable && (range = rangeOf(scaled * factor, nonZero)) != Range::Usable)
        where = "in " + tableUnits;
    if (range == Range::Usable
        && (range = rangeOf(scaled * factor * powerOfTen(static_cast<double>(tablePower)), nonZero))
            != Range::Usable)
        where = "in 10^" + std::to_string(tablePower) + "*" + tableUnits;
    if (range == Range::Usable)
        return std::nullopt;
    return error(
        field, outOfRangeMessage(what, trimmed(record.texts[field.at - 1]), power, range, where));
}

double SampleChecker::tableFactor(const std::string &units) const
{
    return units.empty() ? 1.0 : convert_units(units, m_vocabulary.tableUnits).value_or(1.0);
}

std::optional<InputError> SampleChecker::percentError(
    const SampleFields &record, Field field, const char *what, double of, double percent) const
{
    const Range range = rangeOf(std::fabs(of) * percent / 100.0, of != 0.0 && percent != 0.0);
    if (range == Range::Usable)
        return std::nullopt;
    return error(field,
        outOfRangeMessage(what, trimmed(record.texts[field.at - 1]), 0, range, "of its value"));
}

std::optional<InputError> SampleChecker::checkFormedNumbers(
    const SampleFields &record, const Sample &sample, Slot slot) const
{
    const MeasurementSlot &names = measurementSlot(slot);
    const TypedMeasurement &measurement = sample.measurement(slot);
    if (!measurement.value)
        return std::nullopt;
    if (slot == Slot::PairConcentration)
        return checkPairNumbers(record, sample);
    // A ratio has no units and no power of ten; the table's power of ten is how the measured
    // quantity is shown.
    const bool ratio = ratioOf(names, sample.inputs);
    static const std::string kTableUnits; // none named: the table's own
    const std::string &units = names.unitsKind == UnitsKind::Table && !ratio && measurement.units
        ? *measurement.units
        : kTableUnits;
    const auto power = static_cast<std::int64_t>(measurement.scaling.value_or(0.0));
    const auto at = [&](Part part) { return fieldOf(record, slot, part); };
    std::optional<InputError> wrong = formedNumberError(record, at(Part::Value), names.words.value,
        *measurement.value, power, units, slot == Slot::Measured && !ratio);
    if (!measurement.sigma)
        return wrong;
    if (!wrong && !measurement.sigmaIsPercent)
        wrong = formedNumberError(
            record, at(Part::Sigma), names.words.sigma, *measurement.sigma, power, units, false);
    if (!wrong && measurement.sigmaIsPercent)
        wrong = percentError(record, at(Part::SigmaPercent), names.words.sigmaPercent,
            powerOfTen(static_cast<double>(power)) * *measurement.value * tableFactor(units),
            *measurement.sigma);
    return wrong;
}

std::optional<InputError> SampleChecker::checkPairNumbers(
    const SampleFields &record, const Sample &sample) const
{
    const Slot slot = Slot::PairConcentration;
    const TypedMeasurement &pair = sample.measurement(slot);
    const auto pairPower = static_cast<std::int64_t>(pair.scaling.value_or(0.0));
    const double power = powerOfTen(static_cast<double>(pairPower));
    // The pair age takes the concentration in atoms/g: it and its σ must stay numbers there.
    const bool atoms = pair.units.value_or(std::string()) == kConcentrationAtoms;
    const double toAtoms = atoms ? 1.0 : kLoschmidtPerCcStp;
    const double absoluteSigma = pair.sigmaIsPercent ? 0.0 : pair.sigma.value_or(0.0);
    for (const auto &[part, what, mantissa] :
        { std::tuple { Part::Value, "pair concentration", *pair.value },
            std::tuple { Part::Sigma, "pair concentration sigma", absoluteSigma } }) {
        Range range = rangeOf(power * mantissa, mantissa != 0.0);
        std::string where;
        if (range == Range::Usable
            && (range = rangeOf(power * mantissa * toAtoms, mantissa != 0.0)) != Range::Usable)
            where = "in atoms/g";
        if (range != Range::Usable) {
            const Field field = fieldOf(record, slot, part);
            return error(field,
                outOfRangeMessage(
                    what, trimmed(record.texts[field.at - 1]), pairPower, range, where));
        }
    }
    if (pair.sigma && pair.sigmaIsPercent)
        return percentError(record, fieldOf(record, slot, Part::SigmaPercent),
            "pair concentration sigma in percent", power * *pair.value * toAtoms, *pair.sigma);
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readRelationField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (!m_vocabulary.relations)
        return error(
            field, "an input of the empirical relations needs a relation set (--relations)");
    RelationInputs &relations = sample.inputs.relations;
    switch (role) {
    case Role::ShieldingRatio:
        return readNonNegativeField(text, field, "shielding ratio", relations.shieldingRatio);
    case Role::ShieldingRatioSigma:
        return readNonNegativeField(
            text, field, "shielding ratio sigma", relations.shieldingRatioSigma);
    case Role::ChemistryClass: {
        if (!contains(m_vocabulary.relationClasses, text)) {
            std::string known;
            for (const std::string &name : m_vocabulary.relationClasses)
                known += (known.empty() ? "" : ", ") + name;
            return error(field,
                "unknown class '" + printable(text) + "' (the relation set has " + known + ")");
        }
        relations.chemistryClass = text;
        return std::nullopt;
    }
    case Role::SodiumCorrection: {
        const std::string answer = lowerAscii(text);
        if (answer == "yes" || answer == "true" || answer == "1")
            relations.sodiumCorrection = true;
        else if (answer != "no" && answer != "false" && answer != "0")
            return error(field, "bad sodium_correction '" + printable(text) + "' (yes or no)");
        return std::nullopt;
    }
    case Role::SodiumShare: {
        const std::optional<double> share = readNumber(text);
        if (!share || !(*share >= 0.0 && *share < 1.0))
            return error(field, "bad sodium share '" + printable(text) + "' (0 to below 1)");
        relations.sodiumShare = *share + 0.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::checkRelationFields(
    const SampleFields &record, const Sample &sample) const
{
    const RelationInputs &relations = sample.inputs.relations;
    if (relations.given())
        return std::nullopt;
    if (relations.shieldingRatioSigma)
        return error(fieldOf(record, Role::ShieldingRatioSigma),
            "a shielding ratio sigma without a shielding_ratio");
    if (!relations.chemistryClass.empty())
        return error(fieldOf(record, Role::ChemistryClass), "a class without a shielding_ratio");
    if (relations.sodiumCorrection || relations.sodiumShare)
        return error(
            fieldOf(record, relations.sodiumShare ? Role::SodiumShare : Role::SodiumCorrection),
            "a sodium correction without a shielding_ratio");
    return std::nullopt;
}

} // namespace talveron::batch
