#pragma once

#include "batch/input_error.h"
#include "batch/sample.h"

#include <string>
#include <string_view>
#include <vector>

namespace talveron::batch {

// What a sample line may name: checked while reading, so that every later step can trust it.
struct SampleVocabulary
{
    std::vector<std::string> isotopes; // of the database section
    std::vector<std::string> elements; // with rates in the database
    std::vector<std::string> units; // of the database's type
    std::vector<std::string> profiles; // of the repository (empty without one)
    bool hasRepository = false;
};

// Reads a samples file: a header row naming the columns, then one sample per line.
//   sample    the sample's name (required)
//   quantity  an isotope ("21Ne") or a ratio of two ("22Ne/21Ne") (required)
//   value     the measured value (required)
//   power     its power of ten, a whole number; blank or missing means 0 (must be 0 for a ratio)
//   units     units of an absolute value; blank or missing means the table units
//   profile   a profile of the repository
//   any element of the database (Mg, Si, Fe, ...): the abundance in weight %, 0 to 100
// A line gives either a profile or abundances. The known column names are matched in any letter
// case, element names exactly. Blank lines and lines starting with '#' are skipped.
class SampleReader
{
public:
    struct Result
    {
        std::vector<Sample> samples; // the lines that passed, in file order
        std::vector<InputError> errors; // one per rejected line, in file order
        bool headerRejected = false; // no sample line was read at all
    };

    SampleReader(std::string fileName, SampleVocabulary vocabulary);

    // With `stopAtFirstError` reading ends at the first rejected line.
    Result read(std::string_view text, bool stopAtFirstError) const;

private:
    enum class Role { Sample, Quantity, Value, Power, Units, Profile, Element };
    struct Column
    {
        Role role;
        std::string name; // as written in the header
    };

    bool readHeader(const std::vector<std::string> &fields, std::size_t line,
        std::vector<Column> &columns, Result &result) const;
    // Fills `sample` from one line's fields, or gives the error that rejects the line.
    std::optional<InputError> readSample(const std::vector<Column> &columns,
        const std::vector<std::string> &fields, std::size_t line, Sample &sample) const;
    InputError error(std::size_t line, std::size_t column, std::string message) const;

    std::string m_fileName;
    SampleVocabulary m_vocabulary;
};

} // namespace talveron::batch
