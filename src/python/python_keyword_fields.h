#pragma once

#include "batch/csv_record_reader.h"
#include "core/json_value.h"
#include "data/calculation/measurement_slots.h"
#include "python/python_module.h"

#include <pybind11/pybind11.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

// calculate()'s keywords as the fields of one sample, named by the samples file's columns.
namespace talveron::python {

// The fields of one sample, named by the samples file's columns, and the keyword each came from.
struct KeywordFields
{
    std::vector<std::string> names; // the samples file's column names
    std::vector<std::string> values;
    std::vector<std::string> arguments;

    void add(const char *column, const std::optional<std::string> &value, std::string argument)
    {
        if (!value)
            return;
        names.emplace_back(column);
        values.push_back(*value);
        arguments.push_back(std::move(argument));
    }

    std::string longestArgument() const
    {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < values.size(); ++i)
            if (values[i].size() > values[longest].size())
                longest = i;
        return values.empty() ? std::string() : arguments[longest];
    }

    // A field that alone is longer than a samples line may be, refused under its own keyword.
    void checkLengths() const
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i].size() > batch::CsvRecordReader::kMaximumRecordBytes)
                raise(g_exceptions.inputError,
                    arguments[i] + ": longer than 1 MB (" + std::to_string(values[i].size())
                        + " bytes)",
                    arguments[i]);
    }
};

constexpr const char *kLineTooLong = "line longer than 1 MB";

// The keywords given for one measured input's parts, in the order of MeasurementNames.
struct MeasurementKeywords
{
    const pybind11::object *value;
    const pybind11::object *power;
    const pybind11::object *units;
    const pybind11::object *sigma;
    const pybind11::object *sigmaPercent;
    const pybind11::object *isotope;
};

// The measurement slots' keywords that calculate() takes beside its own (py::kwargs), each
// found by the name its slot gives it; a keyword that no slot names is refused as Python refuses
// an unknown keyword.
class SlotKeywords
{
public:
    explicit SlotKeywords(const pybind11::kwargs &given);

    // The slot's keywords, None for those not given; `value` and `isotope` stand for the
    // slot's own where they are given as calculate()'s.
    MeasurementKeywords of(Slot slot, const pybind11::object *value = nullptr,
        const pybind11::object *isotope = nullptr);
    // Whether one of the slot's parts is given.
    bool given(Slot slot);
    // A TypeError for the first keyword that no slot took.
    void refuseOthers() const;

private:
    const pybind11::object &take(const char *name);

    std::vector<std::pair<std::string, pybind11::object>> m_given;
    std::vector<bool> m_taken;
    pybind11::object m_none = pybind11::none();
};

// A keyword's value as a samples file's field would hold it; absent for None. Numbers that are not
// usable are left to the samples reader to refuse, with its own message.
std::optional<std::string> fieldText(const pybind11::handle &value, const char *argument);

// An element -> weight % mapping as the calculation takes it: every abundance a floating number.
JsonObject compositionFrom(const pybind11::handle &mapping);

// A Measurement given for a slot's value, taken apart into the keywords of its parts, which
// `parts` holds; a part given both there and as its own keyword is refused.
MeasurementKeywords takeApart(
    Slot slot, const MeasurementKeywords &given, std::array<pybind11::object, 5> &parts);

// A measured input's fields, named as the slot table names its columns and keywords: the
// isotope, then the value, its power of ten, units, σ and σ % (the samples file's order). A
// Measurement may stand for the value and its parts.
void addMeasurement(KeywordFields &fields, Slot slot, const MeasurementKeywords &keywords);

// The concordance keyword: {"3He": C or (C, σ), "21Ne": ..., "38Ar": ...} as the samples
// file's conc_ columns.
void addConcordanceFields(KeywordFields &fields, const pybind11::object &concordance);

} // namespace talveron::python
