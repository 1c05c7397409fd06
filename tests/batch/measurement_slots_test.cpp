// The measurement slot table against the places that read what it names: the window's record
// (each slot reads its own keys into its own input, nothing into another's) and the samples
// file (every column a slot names is one the reader takes).
#include "batch/sample_reader.h"
#include "data/calculation/measurement_slots.h"
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace talveron {
namespace {

// The record's keys of a slot, the absent parts left out.
std::vector<const char *> settingsKeys(const MeasurementSlot &slot)
{
    std::vector<const char *> keys;
    const MeasurementNames &names = slot.settings;
    for (const char *key :
        { names.value, names.power, names.units, names.sigma, names.sigmaPercent })
        if (key)
            keys.push_back(key);
    return keys;
}

TEST(MeasurementSlotsTest, EachSlotReadsItsOwnKeysIntoItsOwnInput)
{
    CalculationInputs plain = CalculationInputs::fromSettings(Settings());
    for (std::size_t i = 0; i < measurementSlots().size(); ++i) {
        const MeasurementSlot &slot = measurementSlots()[i];
        SCOPED_TRACE(slot.name);
        Settings settings;
        settings.set(slot.settings.value, JsonValue(2.5));
        if (slot.settings.power)
            settings.set(slot.settings.power, JsonValue(std::int64_t(-8)));
        // Units each field takes: an activity is per kg, the others may be atoms.
        const std::string units
            = std::string(slot.settings.units) == keys::kActivityUnits ? "dpm/kg" : "atoms/g";
        settings.set(slot.settings.units, JsonValue(units));
        settings.set(slot.settings.sigma, JsonValue(0.5));
        if (slot.settings.sigmaPercent)
            settings.set(slot.settings.sigmaPercent, JsonValue(true));
        if (slot.settings.isotope)
            settings.set(slot.settings.isotope, JsonValue("21Ne"));

        CalculationInputs inputs = CalculationInputs::fromSettings(settings);
        const TypedMeasurement &read = slot.measurement(inputs);
        EXPECT_EQ(read.value, 2.5);
        EXPECT_EQ(read.scaling, slot.settings.power ? std::optional<double>(-8.0) : std::nullopt);
        EXPECT_EQ(read.units, std::optional<std::string>(units));
        EXPECT_EQ(read.sigma, 0.5);
        EXPECT_EQ(read.sigmaIsPercent, slot.settings.sigmaPercent != nullptr);
        if (slot.isotope) {
            EXPECT_EQ(slot.isotope(inputs), "21Ne");
        }
        // No other slot took a value: each reads what it reads from a record without these keys
        // (the concordance's shared units aside, which each of its three reads).
        for (std::size_t j = 0; j < measurementSlots().size(); ++j)
            if (j != i) {
                const MeasurementSlot &other = measurementSlots()[j];
                SCOPED_TRACE(other.name);
                EXPECT_EQ(other.measurement(inputs).value, other.measurement(plain).value);
                EXPECT_EQ(other.measurement(inputs).sigma, other.measurement(plain).sigma);
                if (other.isotope && other.settings.isotope != slot.settings.isotope) {
                    EXPECT_EQ(other.isotope(inputs), other.isotope(plain));
                }
            }
    }
}

TEST(MeasurementSlotsTest, NoTwoSlotsShareAKeyButTheConcordanceUnits)
{
    std::set<std::string> seen;
    for (const MeasurementSlot &slot : measurementSlots())
        for (const char *key : settingsKeys(slot)) {
            if (std::string(key) == keys::kConcordanceUnits)
                continue;
            EXPECT_TRUE(seen.insert(key).second) << slot.name << " reuses " << key;
        }
}

TEST(MeasurementSlotsTest, TheSamplesReaderTakesEveryColumnASlotNames)
{
    batch::SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne", "3He", "38Ar" };
    vocabulary.nuclides = vocabulary.isotopes;
    vocabulary.elements = { "Mg" };
    vocabulary.units = { "ccSTP/g/Ma" };
    vocabulary.tableUnits = "ccSTP/g/Ma";
    for (const MeasurementSlot &slot : measurementSlots()) {
        SCOPED_TRACE(slot.name);
        std::string header = "sample,quantity,value,Mg";
        const MeasurementNames &names = slot.csv;
        for (const char *column : { names.value, names.power, names.units, names.sigma,
                 names.sigmaPercent, names.isotope })
            if (column && header.find(std::string(",") + column) == std::string::npos)
                header += std::string(",") + column;
        const std::string text = header + "\n";
        batch::SampleReader reader("s.csv", vocabulary);
        std::vector<batch::InputError> errors;
        EXPECT_TRUE(reader.start(text, errors)) << header;
        for (const batch::InputError &error : errors)
            ADD_FAILURE() << error.text();
    }
}

// A line giving every part of one slot: each part lands in that slot's measurement (a σ absolute
// on the first line, in percent on the second), and no other slot takes one.
TEST(MeasurementSlotsTest, EachSlotsColumnsFillItsOwnMeasurement)
{
    batch::SampleVocabulary vocabulary;
    vocabulary.isotopes = { "22Ne", "21Ne", "3He", "38Ar" };
    vocabulary.nuclides = { "22Ne", "21Ne", "3He", "38Ar", "10Be" };
    vocabulary.radionuclides = { "10Be" };
    vocabulary.stableNuclides = vocabulary.isotopes;
    vocabulary.elements = { "Mg" };
    vocabulary.units = { "ccSTP/g/Ma" };
    vocabulary.tableUnits = "ccSTP/g/Ma";
    const auto isotopeFor
        = [](IsotopeKind kind) { return kind == IsotopeKind::Radionuclide ? "10Be" : "21Ne"; };
    const auto unitsFor = [](UnitsKind kind) {
        return kind == UnitsKind::Table   ? "ccSTP/g/Ma"
            : kind == UnitsKind::Activity ? "dpm/kg"
                                          : "atoms/g";
    };
    for (std::size_t i = 0; i < measurementSlots().size(); ++i) {
        const MeasurementSlot &slot = measurementSlots()[i];
        SCOPED_TRACE(slot.name);
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> columns {
            { "sample", { "a", "b" } }, { "quantity", { "21Ne", "21Ne" } },
            { "value", { "1", "1" } }, { "Mg", { "15", "15" } }
        };
        const auto set = [&columns](const char *name, std::string first, std::string second) {
            if (!name)
                return;
            for (auto &column : columns)
                if (column.first == name) {
                    column.second = { first, second };
                    return;
                }
            columns.push_back({ name, { first, second } });
        };
        // A pair is given only with its activity.
        const bool pair = &slot == &measurementSlot(Slot::PairConcentration);
        if (pair) {
            set(measurementSlot(Slot::Activity).csv.value, "20", "20");
            set(measurementSlot(Slot::Activity).csv.isotope, "10Be", "10Be");
        }
        const MeasurementNames &csv = slot.csv;
        set(csv.isotope, isotopeFor(slot.isotopeKind), isotopeFor(slot.isotopeKind));
        set(csv.value, "2.5", "2.5");
        set(csv.power, "-8", "-8");
        set(csv.units, unitsFor(slot.unitsKind), unitsFor(slot.unitsKind));
        set(csv.sigma, "0.5", "");
        set(csv.sigmaPercent, "", "4");
        std::string text;
        for (std::size_t line = 0; line < 3; ++line) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                text += (c ? "," : "")
                    + (line == 0        ? columns[c].first
                            : line == 1 ? columns[c].second.first
                                        : columns[c].second.second);
            text += "\n";
        }
        batch::SampleReader reader("s.csv", vocabulary);
        const batch::SampleReader::Result read = reader.read(text, false);
        for (const batch::InputError &error : read.errors)
            ADD_FAILURE() << error.text() << "\n" << text;
        ASSERT_EQ(read.samples.size(), 2u);
        for (const batch::Sample &sample : read.samples) {
            const bool percent = &sample == &read.samples[1];
            if (percent && !csv.sigmaPercent)
                continue;
            const TypedMeasurement &measurement = sample.measurement(static_cast<Slot>(i));
            EXPECT_EQ(measurement.value, 2.5);
            EXPECT_EQ(measurement.scaling, csv.power ? std::optional<double>(-8.0) : std::nullopt);
            EXPECT_EQ(measurement.units, std::optional<std::string>(unitsFor(slot.unitsKind)));
            EXPECT_EQ(measurement.sigma, percent ? 4.0 : 0.5);
            EXPECT_EQ(measurement.sigmaIsPercent, percent);
            EXPECT_EQ(
                quantityOf(slot, sample.inputs), slot.isotope ? isotopeFor(slot.isotopeKind) : "");
            EXPECT_EQ(sample.valueField(static_cast<Slot>(i)).line, sample.line);
            for (std::size_t j = 0; j < measurementSlots().size(); ++j) {
                const Slot other = static_cast<Slot>(j);
                if (j != i && other != Slot::Measured && !(pair && other == Slot::Activity)) {
                    EXPECT_FALSE(sample.given(other)) << measurementSlots()[j].name;
                }
            }
        }
    }
}

} // namespace
} // namespace talveron
