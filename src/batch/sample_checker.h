#pragma once

#include "batch/input_error.h"
#include "batch/sample.h"
#include "data/deconvolution/end_member_library.h"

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
        Quantity,
        Value,
        Power,
        Units,
        Profile,
        Element,
        Sigma,
        SigmaPercent,
        ModelUncertainty,
        ModelUncertaintyRatio,
        AgeIsotope,
        Concentration,
        ConcentrationPower,
        ConcentrationUnits,
        ConcentrationSigma,
        ConcentrationSigmaPercent,
        SecondQuantity,
        SecondValue,
        SecondPower,
        SecondUnits,
        SecondSigma,
        SecondSigmaPercent,
        Density,
        Radionuclide,
        Activity,
        ActivityUnits,
        ActivitySigma,
        ActivitySigmaPercent,
        PairStable,
        PairConcentration,
        PairConcentrationPower,
        PairConcentrationUnits,
        PairConcentrationSigma,
        PairConcentrationSigmaPercent,
        PairTerrestrialAge,
        PairTerrestrialAgeSigma,
        Concordance3He,
        Concordance3HeSigma,
        Concordance21Ne,
        Concordance21NeSigma,
        Concordance38Ar,
        Concordance38ArSigma,
        ConcordanceUnits,
        RawGas, // a measured noble gas before separation; the column's name says which
    };
    struct Column
    {
        Role role;
        std::string name; // as written in the header
    };
    // Where a field is: its line and its 1-based place in the record.
    struct Field
    {
        std::size_t line;
        std::size_t at;
    };

    // The known column names (lower case) and their roles.
    static const std::vector<std::pair<const char *, Role>> &knownColumns();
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
        const deconvolution::RawGasInputs &rawGas, bool valueBlank, Sample &sample) const;
    // The fields of the plain measurement and composition; the error that rejects the line.
    std::optional<InputError> readPlainField(
        const Column &column, const std::string &text, Field field, Sample &sample) const;
    // The uncertainty and exposure-age fields; the error that rejects the line, if any.
    std::optional<InputError> readExposureField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    // The second measurement's fields; the error that rejects the line, if any.
    std::optional<InputError> readSecondField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    // The radionuclide and pair fields; the error that rejects the line, if any.
    std::optional<InputError> readRadionuclideField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    std::optional<InputError> checkRadionuclideFields(
        const SampleFields &record, const Sample &sample) const;
    // The age-concordance fields; the error that rejects the line, if any.
    std::optional<InputError> readConcordanceField(
        Role role, const std::string &text, Field field, Sample &sample) const;
    // The meteoroid's density; the error that rejects the line, if any.
    std::optional<InputError> readDensityField(
        const std::string &text, Field field, Sample &sample) const;
    // The rules between those fields, once the whole line is read.
    std::optional<InputError> checkExposureFields(
        const SampleFields &record, const Sample &sample) const;
    // The numbers that the fields form together (a value times its power of ten, in the table's
    // units) must be usable.
    std::optional<InputError> checkFormedNumbers(
        const SampleFields &record, const Sample &sample) const;
    std::optional<InputError> checkSecondNumbers(
        const SampleFields &record, const Sample &sample) const;
    // The error of the field of `role` when `mantissa` times 10^`power`, converted from `units`
    // (empty: the table units) to the table units and, when `shown`, into the table's power of
    // ten, is not a usable number.
    std::optional<InputError> formedNumberError(const SampleFields &record, Role role,
        const char *what, double mantissa, std::int64_t power, const std::string &units,
        bool shown) const;
    // The factor from `units` to the table units (1 for none or no known factor).
    double tableFactor(const std::string &units) const;
    // The same for `percent` % of the formed number `of`.
    std::optional<InputError> percentError(
        const SampleFields &record, Role role, const char *what, double of, double percent) const;
    // The field of the first column of `role` (the header guarantees one where it is used).
    Field fieldOf(const SampleFields &record, Role role) const;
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
