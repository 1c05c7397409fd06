#include "batch/sample_checker.h"

#include "batch/csv_fields.h"
#include "batch/csv_record_reader.h"
#include "batch/raw_gas_fields.h"
#include "batch/sample_numbers.h"
#include "batch/utf8_text.h"
#include "core/number_text.h"
#include "data/calculation/calculation.h"
#include "data/exposure/exposure_inputs.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/radionuclides/radionuclide_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

namespace talveron::batch {

namespace {

using namespace sample_numbers;

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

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

const std::vector<std::pair<const char *, SampleChecker::Role>> &SampleChecker::knownColumns()
{
    static const std::vector<std::pair<const char *, Role>> kKnown = {
        { "sample", Role::Sample },
        { "quantity", Role::Quantity },
        { "value", Role::Value },
        { "power", Role::Power },
        { "units", Role::Units },
        { "profile", Role::Profile },
        { "sigma", Role::Sigma },
        { "sigma_percent", Role::SigmaPercent },
        { "model_uncertainty_percent", Role::ModelUncertainty },
        { "model_uncertainty_ratio_percent", Role::ModelUncertaintyRatio },
        { "age_isotope", Role::AgeIsotope },
        { "concentration", Role::Concentration },
        { "concentration_power", Role::ConcentrationPower },
        { "concentration_units", Role::ConcentrationUnits },
        { "concentration_sigma", Role::ConcentrationSigma },
        { "concentration_sigma_percent", Role::ConcentrationSigmaPercent },
        { "second_quantity", Role::SecondQuantity },
        { "second_value", Role::SecondValue },
        { "second_power", Role::SecondPower },
        { "second_units", Role::SecondUnits },
        { "second_sigma", Role::SecondSigma },
        { "second_sigma_percent", Role::SecondSigmaPercent },
        { "radionuclide", Role::Radionuclide },
        { "activity", Role::Activity },
        { "activity_units", Role::ActivityUnits },
        { "activity_sigma", Role::ActivitySigma },
        { "activity_sigma_percent", Role::ActivitySigmaPercent },
        { "pair_stable", Role::PairStable },
        { "pair_concentration", Role::PairConcentration },
        { "pair_concentration_power", Role::PairConcentrationPower },
        { "pair_concentration_units", Role::PairConcentrationUnits },
        { "pair_concentration_sigma", Role::PairConcentrationSigma },
        { "pair_concentration_sigma_percent", Role::PairConcentrationSigmaPercent },
        { "pair_terrestrial_age", Role::PairTerrestrialAge },
        { "pair_terrestrial_age_sigma", Role::PairTerrestrialAgeSigma },
        { "conc_3he", Role::Concordance3He },
        { "conc_3he_sigma", Role::Concordance3HeSigma },
        { "conc_21ne", Role::Concordance21Ne },
        { "conc_21ne_sigma", Role::Concordance21NeSigma },
        { "conc_38ar", Role::Concordance38Ar },
        { "conc_38ar_sigma", Role::Concordance38ArSigma },
        { "conc_units", Role::ConcordanceUnits },
        { "density", Role::Density },
    };
    return kKnown;
}

bool SampleChecker::setColumns(const SampleFields &record, std::vector<InputError> &errors)
{
    const auto &kKnown = knownColumns();
    const std::vector<std::string> &fields = record.texts;
    const std::size_t errorsBefore = errors.size();
    clearColumns();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field field { record.lines[i], i + 1 };
        const std::string name = trimmed(fields[i]);
        std::optional<Role> role;
        for (const auto &[known, knownRole] : kKnown)
            if (lowerAscii(name) == known)
                role = knownRole;
        if (!role && contains(m_vocabulary.elements, name))
            role = Role::Element;
        if (!role && raw_gas_fields::isColumn(lowerAscii(name)))
            role = Role::RawGas;
        if (!role) {
            errors.push_back(error(field, "unknown column or element '" + printable(name) + "'"));
            continue;
        }
        const bool repeated = std::any_of(m_columns.begin(), m_columns.end(), [&](const Column &c) {
            return c.role == *role && (*role != Role::Element || c.name == name)
                && (*role != Role::RawGas || lowerAscii(c.name) == lowerAscii(name));
        });
        if (repeated) {
            errors.push_back(error(field, "column '" + printable(name) + "' given twice"));
            continue;
        }
        m_columns.push_back(Column { *role, name });
        if (*role >= Role::Sigma && *role < Role::SecondQuantity)
            m_exposureColumns = true;
        if (*role >= Role::Concordance3He && *role <= Role::ConcordanceUnits)
            m_concordanceColumns = true;
        if (*role == Role::RawGas && !m_rawGasColumns) {
            m_rawGasColumns = true;
            if (!m_vocabulary.endMembers)
                errors.push_back(error(field,
                    "column '" + printable(name)
                        + "' needs an end-member library: " + m_vocabulary.endMembersError));
        }
        m_densityColumn = m_densityColumn || *role == Role::Density;
    }
    // What is missing is missing after the last field.
    const Field end { record.lines.back(), fields.size() + 1 };
    for (const auto &[known, role] : kKnown) {
        if (role != Role::Sample && role != Role::Quantity && role != Role::Value)
            continue;
        const bool present = std::any_of(m_columns.begin(), m_columns.end(),
            [role = role](const Column &c) { return c.role == role; });
        if (!present)
            errors.push_back(error(end, std::string("missing column '") + known + "'"));
    }
    const bool composition = std::any_of(m_columns.begin(), m_columns.end(),
        [](const Column &c) { return c.role == Role::Profile || c.role == Role::Element; });
    if (!composition)
        errors.push_back(error(end, "missing column 'profile' or element columns"));
    // Unknown columns would shift every later field: the columns must all be known to go on.
    return errors.size() == errorsBefore;
}

SampleChecker::Field SampleChecker::fieldOf(const SampleFields &record, Role role) const
{
    const std::size_t index
        = static_cast<std::size_t>(std::find_if(m_columns.begin(), m_columns.end(),
                                       [role](const Column &c) { return c.role == role; })
            - m_columns.begin());
    return { record.lines[std::min(index, record.lines.size() - 1)], index + 1 };
}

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
    Field firstElement { 0, 0 };
    deconvolution::RawGasInputs rawGas;
    bool valueBlank = false; // for the separated gas to fill
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        const Field field { record.lines[i], i + 1 };
        const std::string text = trimmed(fields[i]);
        if (column.role == Role::Element && !text.empty() && firstElement.at == 0)
            firstElement = field;
        if (column.role == Role::RawGas) {
            if (std::optional<std::string> wrong
                = raw_gas_fields::read(lowerAscii(column.name), text, rawGas))
                return error(field, std::move(*wrong));
            continue;
        }
        if (column.role == Role::Value && text.empty() && m_rawGasColumns) {
            sample.valueField = { field.line, field.at };
            valueBlank = true;
            continue;
        }
        const std::optional<InputError> rejected = column.role == Role::Density
            ? readDensityField(text, field, sample)
            : column.role >= Role::Concordance3He
            ? readConcordanceField(column.role, text, field, sample)
            : column.role >= Role::Radionuclide
            ? readRadionuclideField(column.role, text, field, sample)
            : column.role >= Role::SecondQuantity
            ? readSecondField(column.role, text, field, sample)
            : column.role >= Role::Sigma ? readExposureField(column.role, text, field, sample)
                                         : readPlainField(column, text, field, sample);
        if (rejected)
            return rejected;
    }
    if (sample.ratiometric() && sample.power != 0)
        return error(fieldOf(record, Role::Power), "a ratio takes no power of ten");
    if (!sample.profile.empty() && !sample.composition.empty())
        return error(firstElement, "both a profile and abundances given");
    if (sample.profile.empty() && sample.composition.empty()) {
        const auto composition = std::find_if(m_columns.begin(), m_columns.end(),
            [](const Column &c) { return c.role == Role::Profile || c.role == Role::Element; });
        return error(
            fieldOf(record, composition->role), "neither a profile nor any abundance given");
    }
    if (m_rawGasColumns)
        if (std::optional<InputError> rejected = feedRawGas(record, rawGas, valueBlank, sample))
            return rejected;
    if (std::optional<InputError> rejected = checkExposureFields(record, sample))
        return rejected;
    if (std::optional<InputError> rejected = checkRadionuclideFields(record, sample))
        return rejected;
    return checkFormedNumbers(record, sample);
}

std::optional<InputError> SampleChecker::feedRawGas(const SampleFields &record,
    const deconvolution::RawGasInputs &rawGas, bool valueBlank, Sample &sample) const
{
    const std::optional<raw_gas_fields::Rejection> rejected = raw_gas_fields::separateAndFeed(
        sample, rawGas, *m_vocabulary.endMembers, valueBlank, m_vocabulary.exposureAges);
    if (!rejected && valueBlank && !sample.rawGas) {
        // A line without raw gas needs its value, as in a file without these columns.
        double unused = 0.0;
        return error({ sample.valueField.line, sample.valueField.column },
            readNonNegative("", "value", unused).value_or(std::string()));
    }
    if (!rejected)
        return std::nullopt;
    const auto column = std::find_if(m_columns.begin(), m_columns.end(),
        [&](const Column &c) { return lowerAscii(c.name) == rejected->column; });
    // A column the header does not name is pointed at by the first raw-gas column.
    const auto at = column != m_columns.end()
        ? column
        : std::find_if(m_columns.begin(), m_columns.end(),
            [](const Column &c) { return c.role == Role::RawGas; });
    const std::size_t index = static_cast<std::size_t>(at - m_columns.begin());
    return error(
        { record.lines[std::min(index, record.lines.size() - 1)], index + 1 }, rejected->message);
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
    case Role::Quantity:
        return readQuantity(text, field, sample.isotopeA, sample.isotopeB);
    case Role::Value:
        if (std::optional<std::string> wrong = readNonNegative(text, "value", sample.value))
            return error(field, std::move(*wrong));
        sample.valueField = { field.line, field.at };
        break;
    case Role::Power: {
        if (text.empty())
            break;
        if (std::optional<InputError> wrong = readPowerField(text, field, sample.power))
            return wrong;
        break;
    }
    case Role::Units:
        if (!text.empty() && !contains(m_vocabulary.units, text))
            return error(field, "unknown units '" + printable(text) + "' for this database");
        sample.units = text;
        break;
    case Role::Profile:
        if (text.empty())
            break;
        if (!contains(m_vocabulary.profiles, text))
            return error(field,
                m_vocabulary.hasRepository
                    ? "unknown profile '" + printable(text) + "'"
                    : "profile '" + printable(text) + "' but no repository given");
        sample.profile = text;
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

std::optional<InputError> SampleChecker::readExposureField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    const bool ageField = role >= Role::AgeIsotope && role <= Role::ConcentrationSigmaPercent;
    if (ageField && !m_vocabulary.exposureAges) {
        if (!sample.radionuclideAgeField)
            sample.radionuclideAgeField = FieldPosition { field.line, field.at };
        return std::nullopt;
    }
    const auto nonNegative = [&](const char *what, std::optional<double> &into) {
        return readNonNegativeField(text, field, what, into);
    };
    switch (role) {
    case Role::Sigma:
        return nonNegative("sigma", sample.sigma);
    case Role::SigmaPercent:
        return nonNegative("sigma in percent", sample.sigmaPercent);
    case Role::ModelUncertainty:
        return nonNegative("model uncertainty", sample.modelUncertaintyPercent);
    case Role::ModelUncertaintyRatio:
        return nonNegative("model uncertainty of ratios", sample.modelUncertaintyRatioPercent);
    case Role::AgeIsotope:
        if (!contains(m_vocabulary.isotopes, text))
            return error(field, "unknown isotope '" + printable(text) + "'");
        sample.ageIsotope = text;
        return std::nullopt;
    case Role::Concentration:
        sample.concentrationField = { field.line, field.at };
        return nonNegative("concentration", sample.concentration);
    case Role::ConcentrationPower: {
        return readPowerField(text, field, sample.concentrationPower);
    }
    case Role::ConcentrationUnits:
        if (text != kConcentrationCcStp && text != kConcentrationAtoms)
            return error(field,
                "unknown concentration units '" + printable(text) + "' (ccSTP/g or atoms/g)");
        sample.concentrationUnits = text;
        return std::nullopt;
    case Role::ConcentrationSigma:
        return nonNegative("concentration sigma", sample.concentrationSigma);
    case Role::ConcentrationSigmaPercent:
        return nonNegative("concentration sigma in percent", sample.concentrationSigmaPercent);
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::readSecondField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    const auto nonNegative = [&](const char *what, std::optional<double> &into) {
        return readNonNegativeField(text, field, what, into);
    };
    switch (role) {
    case Role::SecondQuantity:
        return readQuantity(text, field, sample.secondIsotopeA, sample.secondIsotopeB);
    case Role::SecondValue:
        return nonNegative("second value", sample.secondValue);
    case Role::SecondPower: {
        return readPowerField(text, field, sample.secondPower);
    }
    case Role::SecondUnits:
        if (!contains(m_vocabulary.units, text))
            return error(field, "unknown units '" + printable(text) + "' for this database");
        sample.secondUnits = text;
        return std::nullopt;
    case Role::SecondSigma:
        return nonNegative("second sigma", sample.secondSigma);
    case Role::SecondSigmaPercent:
        return nonNegative("second sigma in percent", sample.secondSigmaPercent);
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::readRadionuclideField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    const auto nonNegative = [&](const char *what, std::optional<double> &into) {
        return readNonNegativeField(text, field, what, into);
    };
    const auto nuclide = [&](std::string &into) -> std::optional<InputError> {
        if (!contains(m_vocabulary.nuclides, text))
            return error(field, "unknown isotope '" + printable(text) + "'");
        // A nuclide of the wrong kind would give no ages at all, and say nothing.
        if (role == Role::Radionuclide && !contains(m_vocabulary.radionuclides, text))
            return error(field,
                "'" + printable(text)
                    + "' is not a radionuclide: an activity needs an isotope of a radionuclide "
                      "database with a known half-life");
        if (role == Role::PairStable && !contains(m_vocabulary.stableNuclides, text))
            return error(field,
                "'" + printable(text)
                    + "' is not a stable nuclide: a pair needs a noble gas of a noble-gas "
                      "database");
        into = text;
        return std::nullopt;
    };
    switch (role) {
    case Role::Radionuclide:
        return nuclide(sample.radionuclide);
    case Role::Activity:
        return nonNegative("activity", sample.activity);
    case Role::ActivityUnits: {
        const std::optional<std::string> element = activityElement(text);
        if (!element || (!element->empty() && !contains(m_vocabulary.elements, *element)))
            return error(field,
                "unknown activity units '" + printable(text)
                    + "' (dpm/kg, or dpm/kg of an element such as dpm/kg Fe)");
        sample.activityUnits = text;
        return std::nullopt;
    }
    case Role::ActivitySigma:
        return nonNegative("activity sigma", sample.activitySigma);
    case Role::ActivitySigmaPercent:
        return nonNegative("activity sigma in percent", sample.activitySigmaPercent);
    case Role::PairStable:
        return nuclide(sample.pairStable);
    case Role::PairConcentration:
        return nonNegative("pair concentration", sample.pairConcentration);
    case Role::PairConcentrationPower:
        return readPowerField(text, field, sample.pairConcentrationPower);
    case Role::PairConcentrationUnits:
        if (text != kConcentrationCcStp && text != kConcentrationAtoms)
            return error(field,
                "unknown concentration units '" + printable(text) + "' (ccSTP/g or atoms/g)");
        sample.pairConcentrationUnits = text;
        return std::nullopt;
    case Role::PairConcentrationSigma:
        return nonNegative("pair concentration sigma", sample.pairConcentrationSigma);
    case Role::PairConcentrationSigmaPercent:
        return nonNegative(
            "pair concentration sigma in percent", sample.pairConcentrationSigmaPercent);
    case Role::PairTerrestrialAge:
        return nonNegative("pair terrestrial age", sample.pairTerrestrialAge);
    case Role::PairTerrestrialAgeSigma:
        return nonNegative("pair terrestrial age sigma", sample.pairTerrestrialAgeSigma);
    default:
        return std::nullopt;
    }
}

std::optional<InputError> SampleChecker::checkRadionuclideFields(
    const SampleFields &record, const Sample &sample) const
{
    const auto at = [&](Role role) { return fieldOf(record, role); };
    if (sample.activitySigma && sample.activitySigmaPercent)
        return error(
            at(Role::ActivitySigmaPercent), "both activity_sigma and activity_sigma_percent given");
    if (sample.activity && sample.radionuclide.empty())
        return error(at(Role::Activity), "an activity needs its radionuclide");
    if (!sample.radionuclide.empty() && !sample.activity)
        return error(
            at(Role::Radionuclide), "radionuclide '" + sample.radionuclide + "' needs an activity");
    if ((sample.activitySigma || sample.activitySigmaPercent) && !sample.activity)
        return error(at(sample.activitySigma ? Role::ActivitySigma : Role::ActivitySigmaPercent),
            "an activity sigma without an activity");
    if (sample.pairConcentrationSigma && sample.pairConcentrationSigmaPercent)
        return error(at(Role::PairConcentrationSigmaPercent),
            "both pair_concentration_sigma and pair_concentration_sigma_percent given");
    if (sample.pairConcentration && sample.pairStable.empty())
        return error(at(Role::PairConcentration), "a pair concentration needs its pair_stable");
    if (!sample.pairStable.empty() && !sample.pairConcentration)
        return error(at(Role::PairStable),
            "pair_stable '" + sample.pairStable + "' needs a pair_concentration");
    if (sample.pairConcentration && !sample.activity)
        return error(at(Role::PairConcentration),
            "a pair concentration needs a radionuclide and its activity");
    if (sample.pairTerrestrialAge && !sample.pairConcentration)
        return error(
            at(Role::PairTerrestrialAge), "a pair terrestrial age needs a pair_concentration");
    if (sample.pairTerrestrialAgeSigma && !sample.pairTerrestrialAge)
        return error(at(Role::PairTerrestrialAgeSigma),
            "a pair terrestrial age sigma without a pair terrestrial age");
    if ((sample.pairConcentrationSigma || sample.pairConcentrationSigmaPercent)
        && !sample.pairConcentration)
        return error(at(sample.pairConcentrationSigma ? Role::PairConcentrationSigma
                                                      : Role::PairConcentrationSigmaPercent),
            "a pair concentration sigma without a pair concentration");
    // A σ in percent must stay a number once taken of its value: 1e308 % of 20 dpm/kg is not.
    if (sample.activity && sample.activitySigmaPercent)
        if (std::optional<InputError> wrong = percentError(record, Role::ActivitySigmaPercent,
                "activity sigma in percent", *sample.activity, *sample.activitySigmaPercent))
            return wrong;
    if (sample.pairConcentration) {
        const double power = powerOfTen(static_cast<double>(sample.pairConcentrationPower));
        // The pair age takes the concentration in atoms/g: it and its σ must stay numbers there.
        const bool atoms = sample.pairConcentrationUnits == kConcentrationAtoms;
        const double toAtoms = atoms ? 1.0 : kLoschmidtPerCcStp;
        for (const auto &[role, what, mantissa] :
            { std::tuple {
                  Role::PairConcentration, "pair concentration", *sample.pairConcentration },
                std::tuple { Role::PairConcentrationSigma, "pair concentration sigma",
                    sample.pairConcentrationSigma.value_or(0.0) } }) {
            Range range = rangeOf(power * mantissa, mantissa != 0.0);
            std::string where;
            if (range == Range::Usable
                && (range = rangeOf(power * mantissa * toAtoms, mantissa != 0.0)) != Range::Usable)
                where = "in atoms/g";
            if (range != Range::Usable) {
                const Field field = at(role);
                return error(field,
                    outOfRangeMessage(what, trimmed(record.texts[field.at - 1]),
                        sample.pairConcentrationPower, range, where));
            }
        }
        if (sample.pairConcentrationSigmaPercent)
            if (std::optional<InputError> wrong = percentError(record,
                    Role::PairConcentrationSigmaPercent, "pair concentration sigma in percent",
                    power * *sample.pairConcentration * toAtoms,
                    *sample.pairConcentrationSigmaPercent))
                return wrong;
    }
    return std::nullopt;
}

std::optional<InputError> SampleChecker::readConcordanceField(
    Role role, const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    // Radionuclide rates give no exposure age: left out with a warning, as the age inputs are.
    if (!m_vocabulary.exposureAges) {
        if (!sample.radionuclideAgeField)
            sample.radionuclideAgeField = FieldPosition { field.line, field.at };
        return std::nullopt;
    }
    if (role == Role::ConcordanceUnits) {
        if (text != kConcentrationCcStp && text != kConcentrationAtoms)
            return error(field,
                "unknown concentration units '" + printable(text) + "' (ccSTP/g or atoms/g)");
        sample.concordanceUnits = text;
        return std::nullopt;
    }
    // The roles come in pairs per nuclide: the concentration, then its σ.
    const auto offset
        = static_cast<std::size_t>(role) - static_cast<std::size_t>(Role::Concordance3He);
    const std::size_t nuclide = offset / 2;
    const bool sigma = offset % 2 == 1;
    static const std::array<const char *, 3> names { "3He", "21Ne", "38Ar" };
    const std::string what
        = std::string("concentration of ") + names[nuclide] + (sigma ? " sigma" : "");
    std::optional<double> &into
        = sigma ? sample.concordanceSigma[nuclide] : sample.concordance[nuclide];
    if (!sigma)
        sample.concordanceField[nuclide] = FieldPosition { field.line, field.at };
    return readNonNegativeField(text, field, what.c_str(), into);
}

std::optional<InputError> SampleChecker::readDensityField(
    const std::string &text, Field field, Sample &sample) const
{
    if (text.empty())
        return std::nullopt;
    const std::optional<double> density = readNumber(text);
    // The window's field takes the same numbers.
    if (!usableDensity(density))
        return error(field,
            "bad density '" + printable(text) + "' (g/cm\u00b3, more than 0 and at most "
                + numberText(static_cast<std::int64_t>(kMaximumMeteoroidDensity)) + ")");
    sample.density = *density + 0.0;
    return std::nullopt;
}

std::optional<InputError> SampleChecker::checkExposureFields(
    const SampleFields &record, const Sample &sample) const
{
    const auto at = [&](Role role) { return fieldOf(record, role); };
    static const std::array<std::pair<Role, const char *>, 3> concordanceSigmas { {
        { Role::Concordance3HeSigma, "conc_3He_sigma without conc_3He" },
        { Role::Concordance21NeSigma, "conc_21Ne_sigma without conc_21Ne" },
        { Role::Concordance38ArSigma, "conc_38Ar_sigma without conc_38Ar" },
    } };
    for (std::size_t i = 0; i < concordanceSigmas.size(); ++i)
        if (sample.concordanceSigma[i] && !sample.concordance[i])
            return error(at(concordanceSigmas[i].first), concordanceSigmas[i].second);
    if (sample.sigma && sample.sigmaPercent)
        return error(at(Role::SigmaPercent), "both sigma and sigma_percent given");
    if (sample.concentrationSigma && sample.concentrationSigmaPercent)
        return error(at(Role::ConcentrationSigmaPercent),
            "both concentration_sigma and concentration_sigma_percent given");
    if (sample.concentration && sample.ageIsotope.empty())
        return error(at(Role::Concentration), "a concentration needs its age_isotope");
    if (!sample.ageIsotope.empty() && !sample.concentration)
        return error(
            at(Role::AgeIsotope), "age_isotope '" + sample.ageIsotope + "' needs a concentration");
    if ((sample.concentrationSigma || sample.concentrationSigmaPercent) && !sample.concentration)
        return error(at(sample.concentrationSigma ? Role::ConcentrationSigma
                                                  : Role::ConcentrationSigmaPercent),
            "a concentration sigma without a concentration");
    if (sample.secondSigma && sample.secondSigmaPercent)
        return error(
            at(Role::SecondSigmaPercent), "both second_sigma and second_sigma_percent given");
    if (sample.secondValue && sample.secondIsotopeA.empty())
        return error(at(Role::SecondValue), "a second value needs its second_quantity");
    if (!sample.secondIsotopeA.empty() && !sample.secondValue)
        return error(at(Role::SecondQuantity),
            "second_quantity '" + sample.secondQuantity() + "' needs a second_value");
    if (!sample.secondIsotopeB.empty() && sample.secondPower != 0)
        return error(at(Role::SecondPower), "a ratio takes no power of ten");
    if ((sample.secondSigma || sample.secondSigmaPercent) && !sample.secondValue)
        return error(at(sample.secondSigma ? Role::SecondSigma : Role::SecondSigmaPercent),
            "a second sigma without a second value");
    return std::nullopt;
}

std::optional<InputError> SampleChecker::formedNumberError(const SampleFields &record, Role role,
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
    const Field field = fieldOf(record, role);
    return error(
        field, outOfRangeMessage(what, trimmed(record.texts[field.at - 1]), power, range, where));
}

double SampleChecker::tableFactor(const std::string &units) const
{
    return units.empty() ? 1.0 : convert_units(units, m_vocabulary.tableUnits).value_or(1.0);
}

std::optional<InputError> SampleChecker::percentError(
    const SampleFields &record, Role role, const char *what, double of, double percent) const
{
    const Range range = rangeOf(std::fabs(of) * percent / 100.0, of != 0.0 && percent != 0.0);
    if (range == Range::Usable)
        return std::nullopt;
    const Field field = fieldOf(record, role);
    return error(field,
        outOfRangeMessage(what, trimmed(record.texts[field.at - 1]), 0, range, "of its value"));
}

std::optional<InputError> SampleChecker::checkFormedNumbers(
    const SampleFields &record, const Sample &sample) const
{
    // A ratio has no units and no power of ten; the table's power of ten is how it is shown.
    const bool ratio = sample.ratiometric();
    const std::string &units = ratio ? std::string() : sample.units;
    std::optional<InputError> wrong = formedNumberError(
        record, Role::Value, "value", sample.value, sample.power, units, !ratio);
    if (!wrong && sample.sigma)
        wrong = formedNumberError(
            record, Role::Sigma, "sigma", *sample.sigma, sample.power, units, false);
    const double measured
        = powerOfTen(static_cast<double>(sample.power)) * sample.value * tableFactor(units);
    if (!wrong && sample.sigmaPercent)
        wrong = percentError(
            record, Role::SigmaPercent, "sigma in percent", measured, *sample.sigmaPercent);
    if (!wrong && sample.concentration)
        wrong = formedNumberError(record, Role::Concentration, "concentration",
            *sample.concentration, sample.concentrationPower, std::string(), false);
    if (!wrong && sample.concentrationSigma)
        wrong = formedNumberError(record, Role::ConcentrationSigma, "concentration sigma",
            *sample.concentrationSigma, sample.concentrationPower, std::string(), false);
    if (!wrong && sample.concentrationSigmaPercent && sample.concentration)
        wrong = percentError(record, Role::ConcentrationSigmaPercent,
            "concentration sigma in percent",
            powerOfTen(static_cast<double>(sample.concentrationPower)) * *sample.concentration,
            *sample.concentrationSigmaPercent);
    if (!wrong && sample.secondValue)
        wrong = checkSecondNumbers(record, sample);
    return wrong;
}

std::optional<InputError> SampleChecker::checkSecondNumbers(
    const SampleFields &record, const Sample &sample) const
{
    const std::string &units = sample.secondIsotopeB.empty() ? sample.secondUnits : std::string();
    std::optional<InputError> wrong = formedNumberError(record, Role::SecondValue, "second value",
        *sample.secondValue, sample.secondPower, units, false);
    if (!wrong && sample.secondSigma)
        wrong = formedNumberError(record, Role::SecondSigma, "second sigma", *sample.secondSigma,
            sample.secondPower, units, false);
    if (!wrong && sample.secondSigmaPercent)
        wrong = percentError(record, Role::SecondSigmaPercent, "second sigma in percent",
            powerOfTen(static_cast<double>(sample.secondPower)) * *sample.secondValue
                * tableFactor(units),
            *sample.secondSigmaPercent);
    return wrong;
}

} // namespace talveron::batch
