// A samples file's bytes through the batch tool's reader: every sample it lets through is one the
// calculation can trust, every error says where it is on one line of text, and what the tool
// writes of a sample's name reads back as that name.
#include "batch/csv_fields.h"
#include "batch/sample_numbers.h"
#include "batch/sample_reader.h"
#include "batch/utf8_text.h"
#include "data/calculation/calculation.h"
#include "data/deconvolution/end_member_file.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using namespace talveron;
using namespace talveron::batch;

namespace {

// The examples' noble-gas vocabulary, or with `radionuclides` one without exposure ages.
SampleVocabulary vocabulary(bool radionuclides, std::int64_t tablePower)
{
    SampleVocabulary words;
    words.isotopes = radionuclides ? std::vector<std::string> { "10Be", "26Al", "53Mn" }
                                   : std::vector<std::string> { "3He", "21Ne", "22Ne", "38Ar" };
    words.elements = { "O", "Mg", "Al", "Si", "S", "Ca", "Fe", "Ni", "Na", "K" };
    words.units = radionuclides ? std::vector<std::string> { "dpm/kg" }
                                : std::vector<std::string> { "ccSTP/g/Ma", "atoms/g/yr" };
    words.profiles = { "L-Chondrite", "H-Chondrite" };
    words.hasRepository = true;
    words.exposureAges = !radionuclides;
    words.tableUnits = words.units.front();
    words.tablePower = tablePower;
    // The empirical relations' columns are read only beside a relation set.
    words.relations = !radionuclides;
    if (words.relations)
        words.relationClasses = { "L", "H", "CM" };
    // Raw-gas columns are separated with a small library of the shipped kinds.
    static const std::shared_ptr<const deconvolution::EndMemberLibrary> kEnds = [] {
        deconvolution::EndMemberReadResult read
            = deconvolution::parseEndMemberLibrary(R"({"end_members": [
            {"id": "air", "kind": "trapped", "source": "s",
             "values": {"ne20_22": 9.8, "ne21_22": 0.029, "ar36_38": 5.305}},
            {"id": "solar_wind", "kind": "trapped", "source": "s",
             "values": {"ne20_22": {"value": 13.78, "sigma": 0.03}, "ne21_22": 0.0329,
                        "he3_he4": 4.64e-4, "he4_ne20": 656}},
            {"id": "cosmogenic", "kind": "cosmogenic", "source": "s",
             "values": {"ne20_22": {"value": 0.85, "range": [0.8, 0.9]}, "ar36_38": 0.65}}]})");
        return std::make_shared<const deconvolution::EndMemberLibrary>(std::move(read.library));
    }();
    words.endMembers = kEnds;
    return words;
}

bool usable(double number)
{
    return std::isfinite(number) && !std::signbit(number) && (number == 0.0 || number >= DBL_MIN);
}

void checkSample(const Sample &sample, std::size_t lines, const SampleVocabulary &words)
{
    if (sample.name.empty() || sample.line == 0 || sample.line > lines)
        fuzz::fail("a sample without its name or line");
    if (invalidUtf8Offset(sample.name) != std::string::npos
        || sample.name.find('\0') != std::string::npos
        || sample.name.find('\r') != std::string::npos)
        fuzz::fail("a name that is no clean text");
    if (!usable(sample.value()) || (sample.ratiometric() && sample.power() != 0))
        fuzz::fail("a value the calculation cannot use");
    const talveron::RelationInputs &relations = sample.inputs.relations;
    if ((relations.shieldingRatio && !usable(*relations.shieldingRatio))
        || (relations.shieldingRatioSigma && !usable(*relations.shieldingRatioSigma))
        || (relations.sodiumShare
            && !(*relations.sodiumShare >= 0.0 && *relations.sodiumShare < 1.0)))
        fuzz::fail("an x, σx or f_Na the relations cannot use");
    if (!relations.given()
        && (relations.shieldingRatioSigma || !relations.chemistryClass.empty()
            || relations.sodiumCorrection || relations.sodiumShare))
        fuzz::fail("a relations input without x");
    if (!relations.chemistryClass.empty()
        && std::find(
               words.relationClasses.begin(), words.relationClasses.end(), relations.chemistryClass)
            == words.relationClasses.end())
        fuzz::fail("a class the relation set lacks");
    const std::optional<std::string> &units = sample.inputs.measured.units;
    const double factor = sample.ratiometric() || !units
        ? 1.0
        : convert_units(*units, words.tableUnits).value_or(1.0);
    const double shown
        = sample.ratiometric() ? 1.0 : powerOfTen(static_cast<double>(words.tablePower));
    const double measured
        = powerOfTen(static_cast<double>(sample.power())) * sample.value() * factor;
    if (!usable(measured) || !usable(measured * shown))
        fuzz::fail("a measured value out of the range of numbers");
    const TypedMeasurement &concentration = sample.measurement(Slot::Concentration);
    if (concentration.value
        && !usable(powerOfTen(concentration.scaling.value_or(0.0)) * *concentration.value))
        fuzz::fail("a concentration out of the range of numbers");
    if (sample.profile().empty() == sample.composition.empty())
        fuzz::fail("neither or both of a profile and abundances");
    // The name as the tool writes it reads back as the name, and never as a comment.
    const std::string written = csvField(sample.name);
    const CsvFields back = splitCsvLine(written + ",x");
    if (back.error || back.fields.size() != 2 || back.fields[0] != sample.name || written[0] == '#')
        fuzz::fail("a name that does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // The modes come from the input's length, so every input is tried in one of them.
    const bool radionuclides = (size & 1) != 0;
    const std::int64_t tablePower = static_cast<std::int64_t>((size >> 1) % 9) * 3 - 12;
    static const std::vector<SampleVocabulary> kVocabularies = [] {
        std::vector<SampleVocabulary> all;
        for (const bool radionuclide : { false, true })
            for (std::int64_t power = -12; power <= 12; power += 3)
                all.push_back(vocabulary(radionuclide, power));
        return all;
    }();
    const SampleVocabulary &words
        = kVocabularies[(radionuclides ? 9 : 0) + static_cast<std::size_t>(tablePower + 12) / 3];
    // Each of LF, CR LF and CR ends one line, so a text has at most this many.
    const std::size_t lines = 1
        + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))
        + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));

    const SampleReader::Result result = SampleReader("s.csv", words).read(text, false);
    for (const Sample &sample : result.samples)
        checkSample(sample, lines, words);
    for (const InputError &error : result.errors) {
        const std::string shown = error.text();
        if (error.line == 0 || error.line > lines || error.column == 0)
            fuzz::fail("an error without its place");
        if (shown.find_first_of(std::string("\r\n\0", 3)) != std::string::npos
            || invalidUtf8Offset(shown) != std::string::npos)
            fuzz::fail("an error message that is no single line of text");
    }
    if (result.headerRejected && !result.samples.empty())
        fuzz::fail("samples after a rejected header");

    // Step by step the same file gives the same samples and errors (checked on every third
    // input: reading twice would halve the rate of the rest).
    if (size % 3 != 0)
        return 0;
    SampleReader stepwise("s.csv", words);
    std::vector<InputError> headerErrors;
    std::size_t samples = 0;
    std::size_t rejected = 0;
    if (stepwise.start(text, headerErrors)) {
        Sample sample;
        InputError error;
        for (auto step = stepwise.next(sample, error); step != SampleReader::Step::End;
             step = stepwise.next(sample, error))
            ++(step == SampleReader::Step::Sample ? samples : rejected);
    }
    if (samples != result.samples.size() || rejected + headerErrors.size() != result.errors.size())
        fuzz::fail("reading step by step differs from reading at once");
    return 0;
}
