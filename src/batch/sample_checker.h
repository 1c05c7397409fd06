#pragma once

#include "batch/input_error.h"
#include "batch/sample.h"
#include "data/deconvolution/end_member_library.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// What a sample line may name: checked while reading, so that every later step can trust it.
struct SampleVocabulary
{
    std::vector<std::string> isotopes; // of the database section
    // What a radionuclide or a pair's stable nuclide may be: the isotopes, then the companion's.
    std::vector<std::string> nuclides;
    // Of those, the ones of a radionuclide database with a known half-life (an activity's
    // radionuclide) and the ones of a noble-gas database (a pair's stable nuclide).
    std::vector<std::string> radionuclides;
    std::vector<std::string> stableNuclides;
    std::vector<std::string> elements; // with rates in the database
    std::vector<std::string> units; // of the database's type
    std::vector<std::string> profiles; // of the repository (empty without one)
    bool hasRepository = false;
    bool exposureAges = true; // false for a radionuclide database, whose rates give no age
    // The run's table units and their power of ten, in which a measured value is compared.
    std::string tableUnits;
    std::int64_t tablePower = 0;
    // Whether a relation set is loaded, and the chemistry classes it has factors for.
    bool relations = false;
    std::vector<std::string> relationClasses;
    // The end-members a line's raw gas is separated with; null when none could be read, and
    // then why (a header naming raw-gas columns is refused with it).
    std::shared_ptr<const deconvolution::EndMemberLibrary> endMembers;
    std::string endMembersError;
};

// One row of fields in the columns' order and the 1-based line on which each starts: a record of
// a samples file, or fields given by name without a file.
struct SampleFields
{
    const std::vector<std::string> &texts;
    const std::vector<std::size_t> &lines;
    std::size_t firstLine;
};

// The checks of a samples file's columns and lines (which columns there are is described at
// SampleReader): a header row's names become the columns, and each row of fields under them a
// checked Sample or the error that rejects it, with the line and the 1-based field it is at.
class SampleChecker
{
public:
    SampleChecker(std::string fileName, SampleVocabulary vocabulary);

    // Takes the header row's names as the columns; false when they are rejected (their errors
    // appended to `errors`).
    bool setColumns(const SampleFields &header, std::vector<InputError> &errors);
    // No columns (as before the first header row).
    void clearColumns();
    // Whether the columns name an uncertainty or exposure-age column.
    bool exposureColumns() const { return m_exposureColumns; }
    // Whether the columns name an age-concordance column.
    bool concordanceColumns() const { return m_concordanceColumns; }
    // Whether the columns name the density column.
    bool densityColumn() const { return m_densityColumn; }
    // Whether the columns name a raw-gas column.
    bool rawGasColumns() const { return m_rawGasColumns; }
    // Fills `sample` from one row of fields under the columns, or gives the error that rejects
    // the line.
    std::optional<InputError> check(const SampleFields &row, Sample &sample) const;

    // Fields given by name, as if `names` were a header row on line 1 and `values` the line
    // under it: the same checks and messages without a text to read. The names are checked
    // again only when they differ from the last ones.
    std::optional<InputError> checkNamed(
        const std::vector<std::string> &names, std::vector<std::string> values, Sample &sample);

private:
    enum class Role {
        Sample,
        Profile,
        Element,
        Measurement, // a part of a slot's measurement
        ModelUncertainty,
        ModelUncertaintyRatio,
        PairTerrestrialAge,
        PairTerrestrialAgeSigma,
        Density,
        CompositionSigma,
        // The empirical relations' inputs.
        ShieldingRatio,
        ShieldingRatioSigma,
        ChemistryClass,
        SodiumCorrection,
        SodiumShare,
        RawGas, // a measured noble gas before separation; the column's name says which
    };
    // The parts of a measurement that a samples file's columns give.
    enum class Part { None, Isotope, Value, Power, Units, Sigma, SigmaPercent };
    struct Column
    {
        Role role;
        Slot slot;
        Part part;
        std::string name; // as written in the header
        bool sameKind(const Column &other) const
        {
            return role == other.role && slot == other.slot && part == other.part
                && ((role != Role::Element && role != Role::RawGas) || name == other.name);
        }
    };
    // Where a field is: its line and its 1-based place in the record.
    struct Field
    {
        std::size_t line;
        std::size_t at;
    };
    // What a line gave of each slot while it is read: which σ parts (both are refused once the
    // line is read), and whether any field of it at all (the rules of a slot the line leaves
    // blank are not looked at).
    enum SigmaParts : unsigned char { kAbsoluteSigma = 1, kPercentSigma = 2 };
    struct GivenParts
    {
        std::array<unsigned char, kSlotCount> sigmas {};
        std::array<bool, kSlotCount> any {};
    };

    // The known columns (names in lower case): the sample's own and every slot's parts.
    static const std::vector<Column> &knownColumns();
    static bool exposureColumn(const Column &column);
    // An isotope or a ratio of two ("22Ne/21Ne"), each of the database.
    std::optional<InputError> readQuantity(
        const std::string &text, Field field, std::string &isotopeA, std::string &isotopeB) const;
    // Makes `texts` as a record of the file holds them (within its length, line feeds, UTF-8
    // without NUL), their lines counted from `firstLine` into `lines`; the error that rejects
    // them.
    std::optional<InputError> asRecordText(std::vector<std::string> &texts, std::size_t firstLine,
        std::vector<std::size_t> &lines) const;
    // Separates the line's raw gas and fills the inputs it leaves blank; the error that rejects
    // the line.
    std::optional<InputError> feedRawGas(const SampleFields &record,
        std::optional<std::size_t> blankValue, Sample &sample, GivenParts &given) const;
    // The sample's name and composition; the error that rejects the line.
    std::optional<InputError> readPlainField(
        const Column &column, const std::string &text, Field field, Sample &sample) const;
    // A part of a slot's measurement; the error that rejects the line, if any.
    std::optional<InputError> readMeasurementField(const Column &column, const std::string &text,
        Field field, Sample &sample, GivenParts &given) const;
    // What the slot's isotope part names, as its kind allows.
    std::optional<InputError> readIsotopeField(
        const MeasurementSlot &slot, const std::string &text, Field field, Sample &sample) const;
    // Units the slot's kind of units takes, for it and the slots that share its column.
    std::optional<InputError> readUnitsField(
        const MeasurementSlot &slot, const std::string &text, Field field, Sample &sample) const;
    // The model uncertainties, the pair's terrestrial age and the density.
    std::optional<InputError> readOtherField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    // The empirical relations' x, σx, class and Na correction; the error that rejects the line.
    std::optional<InputError> readRelationField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    // The rules between those fields, once the whole line is read.
    std::optional<InputError> checkRelationFields(
        const SampleFields &record, const Sample &sample) const;
    // The meteoroid's density; the error that rejects the line, if any.
    std::optional<InputError> readDensityField(
        const std::string &text, Field field, Sample &sample) const;
    // The rules between a slot's fields, once the whole line is read: a σ given once, a value
    // and its isotope given together, a σ only with its value.
    std::optional<InputError> checkPairing(const SampleFields &record, const Sample &sample,
        Slot slot, unsigned char sigmaParts) const;
    // The rules of a slot beyond those (a ratio's power of ten, the pair's activity and age).
    std::optional<InputError> checkSlotRules(
        const SampleFields &record, const Sample &sample, Slot slot) const;
    // The numbers that a slot's fields form together (a value times its power of ten, in the
    // table's units where the slot's are) must be usable.
    std::optional<InputError> checkFormedNumbers(
        const SampleFields &record, const Sample &sample, Slot slot) const;
    // The pair's concentration, which its age takes in atoms/g.
    std::optional<InputError> checkPairNumbers(
        const SampleFields &record, const Sample &sample) const;
    // The error of the field at `field` when `mantissa` times 10^`power`, converted from `units`
    // (empty: the table units) to the table units and, when `shown`, into the table's power of
    // ten, is not a usable number.
    std::optional<InputError> formedNumberError(const SampleFields &record, Field field,
        const char *what, double mantissa, std::int64_t power, const std::string &units,
        bool shown) const;
    // The factor from `units` to the table units (1 for none or no known factor).
    double tableFactor(const std::string &units) const;
    // The same for `percent` % of the formed number `of`.
    std::optional<InputError> percentError(
        const SampleFields &record, Field field, const char *what, double of, double percent) const;
    // The field of the first column of `role` or of the slot's part (the header guarantees one
    // where it is used).
    Field fieldOf(const SampleFields &record, Role role) const;
    Field fieldOf(const SampleFields &record, Slot slot, Part part) const;
    Field fieldAt(const SampleFields &record, std::size_t index) const;
    // A finite number of at least 0 (named `what` in its error) into `into`.
    std::optional<InputError> readNonNegativeField(
        const std::string &text, Field field, const char *what, std::optional<double> &into) const;
    // A whole power of ten of at most two digits into `into`.
    std::optional<InputError> readPowerField(
        const std::string &text, Field field, std::int64_t &into) const;
    InputError error(Field field, std::string message) const;

    std::string m_fileName;
    SampleVocabulary m_vocabulary;
    std::vector<Column> m_columns;
    std::vector<std::string> m_namedColumns; // the names checkNamed last took as the columns
    bool m_exposureColumns = false;
    bool m_concordanceColumns = false;
    bool m_densityColumn = false;
    bool m_rawGasColumns = false;
};

} // namespace talveron::batch
