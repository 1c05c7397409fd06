#pragma once

#include "batch/csv_record_reader.h"
#include "batch/input_error.h"
#include "batch/sample.h"
#include "batch/sample_checker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talveron::batch {

// Reads a samples file, record by record through the checks of SampleChecker: a header row naming
// the columns, then one sample per line.
//   sample    the sample's name (required)
//   quantity  an isotope ("21Ne") or a ratio of two ("22Ne/21Ne") (required)
//   value     the measured value (required)
//   power     its power of ten, a whole number; blank or missing means 0 (must be 0 for a ratio)
//   units     units of an absolute value; blank or missing means the table units
//   profile   a profile of the repository
//   any element of the database (Mg, Si, Fe, ...): the abundance in weight %, 0 to 100
// Optional uncertainty and exposure-age columns (blank means not given):
//   sigma                        1σ of the value, in its units and power of ten
//   sigma_percent                or 1σ in % of the value
//   model_uncertainty_percent    uncertainty of the calculated rates, %
//   model_uncertainty_ratio_percent  uncertainty of calculated ratios, % (none when blank)
//   age_isotope                  the isotope whose concentration is measured (noble gases only)
//   concentration                its measured concentration (needs age_isotope)
//   concentration_power          its power of ten, a whole number; blank means 0
//   concentration_units          ccSTP/g or atoms/g; blank means ccSTP/g
//   concentration_sigma          1σ of the concentration, in its units and power of ten
//   concentration_sigma_percent  or 1σ in % of the concentration
// Optional second measurement that the rows must fit as well (blank means not given):
//   second_quantity              an isotope or a ratio of two, as `quantity` (needs second_value)
//   second_value                 its measured value (needs second_quantity)
//   second_power                 its power of ten, a whole number; blank means 0 (0 for a ratio)
//   second_units                 units of an absolute value; blank means the table units
//   second_sigma                 1σ of the second value, in its units and power of ten
//   second_sigma_percent         or 1σ in % of the second value
// Optional radionuclide activity and pair (blank means not given):
//   radionuclide                 a radionuclide of either database (needs activity)
//   activity                     its measured activity (needs radionuclide)
//   activity_units               dpm/kg, or dpm/kg of an element ("dpm/kg Fe"); blank: dpm/kg
//   activity_sigma               1σ of the activity, in its units
//   activity_sigma_percent       or 1σ in % of the activity
//   pair_stable                  a stable nuclide of either database (needs pair_concentration
//                                and an activity)
//   pair_concentration           its measured concentration
//   pair_concentration_power     its power of ten, a whole number; blank means 0
//   pair_concentration_units     ccSTP/g or atoms/g; blank means ccSTP/g
//   pair_concentration_sigma     1σ of the concentration, in its units and power of ten
//   pair_concentration_sigma_percent  or 1σ in % of the concentration
//   pair_terrestrial_age         a find's terrestrial age in Ma (needs pair_concentration): the
//                                pair age takes the activity at the fall, A·e^(λt)
//   pair_terrestrial_age_sigma   its 1σ in Ma
// Optional age concordance, the exposure ages of two or three stable nuclides side by side
// (noble gases only; blank means not given):
//   conc_3He, conc_21Ne, conc_38Ar   measured concentrations (whole numbers such as 1.6e-7)
//   conc_3He_sigma, ...              their 1σ, in the same units
//   conc_units                       ccSTP/g or atoms/g for all three; blank means ccSTP/g
// Optional size input (blank means not given):
//   density                      the meteoroid's bulk density in g/cm³ (more than 0, at most 30):
//                                the radii's pre-atmospheric masses m = 4/3·π·R³·ρ
// A line gives either a profile or abundances. The known column names are matched in any letter
// case, element names exactly. Blank lines and lines starting with '#' are skipped; a quoted
// field may hold line breaks. A number that a line forms (a value times its power of ten, in the
// table's units) must stay within the range of numbers.
class SampleReader
{
public:
    struct Result
    {
        std::vector<Sample> samples; // the lines that passed, in file order
        std::vector<InputError> errors; // one per rejected line, in file order
        bool headerRejected = false; // no sample line was read at all
        bool exposureColumns = false; // the header names an uncertainty or exposure-age column
        bool concordanceColumns = false; // the header names an age-concordance column
        bool densityColumn = false; // the header names the density column
    };

    SampleReader(std::string fileName, SampleVocabulary vocabulary);

    // Reading in steps, one sample line at a time, so that no more than one sample is held:
    // start() reads the header row of `text`, which must outlive the reading, and gives false
    // when the header is rejected (its errors appended to `errors`).
    bool start(std::string_view text, std::vector<InputError> &errors);
    // Whether the header names an uncertainty or exposure-age column (after start()).
    bool exposureColumns() const { return m_checker.exposureColumns(); }
    // Whether the header names an age-concordance column (after start()).
    bool concordanceColumns() const { return m_checker.concordanceColumns(); }
    // Whether the header names the density column (after start()).
    bool densityColumn() const { return m_checker.densityColumn(); }
    enum class Step { Sample, Rejected, End };
    // The next sample line: Sample fills `sample`, Rejected gives the line's `error`.
    Step next(Sample &sample, InputError &error);

    // Steps over the next line, as next() would read it, without reading it as a sample; false
    // at the end.
    bool skip() { return m_records && m_records->skip(); }
    // Where the next line would be read from (after start()), and going back there: a copy of a
    // started reader, moved to a position it gave, reads on from there as the reader would.
    CsvRecordReader::Position position() const { return m_records->position(); }
    void seek(const CsvRecordReader::Position &position) { m_records->seek(position); }
    // The whole text at once. With `stopAtFirstError` reading ends at the first rejected line.
    Result read(std::string_view text, bool stopAtFirstError);

private:
    // The error of the record just read.
    InputError recordError() const;

    std::string m_fileName;
    SampleChecker m_checker;
    std::optional<CsvRecordReader> m_records;
    CsvRecord m_record;
};

} // namespace talveron::batch
