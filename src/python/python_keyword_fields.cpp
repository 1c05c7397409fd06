#include "python/python_keyword_fields.h"

#include "batch/csv_record_reader.h"
#include "python/python_measurement.h"

#include <tuple>

namespace py = pybind11;

namespace talveron::python {

SlotKeywords::SlotKeywords(const py::kwargs &given)
{
    for (const auto &[name, value] : given)
        m_given.emplace_back(name.cast<std::string>(), py::reinterpret_borrow<py::object>(value));
    m_taken.assign(m_given.size(), false);
}

const py::object &SlotKeywords::take(const char *name)
{
    if (!name)
        return m_none;
    for (std::size_t i = 0; i < m_given.size(); ++i)
        if (m_given[i].first == name) {
            m_taken[i] = true;
            return m_given[i].second;
        }
    return m_none;
}

MeasurementKeywords SlotKeywords::of(Slot slot, const py::object *value, const py::object *isotope)
{
    const MeasurementNames &names = measurementSlot(slot).python;
    // A fixed isotope's value is a key of the concordance's mapping, not a keyword.
    const bool keyed = names.value && std::string(names.value).find('[') != std::string::npos;
    return { value ? value : &take(keyed ? nullptr : names.value), &take(names.power),
        &take(names.units), &take(names.sigma), &take(names.sigmaPercent),
        isotope ? isotope : &take(names.isotope) };
}

bool SlotKeywords::given(Slot slot)
{
    const MeasurementKeywords keywords = of(slot);
    for (const py::object *part : { keywords.value, keywords.power, keywords.units, keywords.sigma,
             keywords.sigmaPercent, keywords.isotope })
        if (!part->is_none())
            return true;
    return false;
}

void SlotKeywords::refuseOthers() const
{
    for (std::size_t i = 0; i < m_given.size(); ++i)
        if (!m_taken[i])
            raise(PyExc_TypeError,
                "calculate() got an unexpected keyword argument '" + m_given[i].first + "'");
}

// A keyword's value as a samples file's field would hold it; absent for None. Numbers that are not
// usable are left to the samples reader to refuse, with its own message.
std::optional<std::string> fieldText(const py::handle &value, const char *argument)
{
    if (value.is_none())
        return std::nullopt;
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (py::isinstance<py::bool_>(value))
        raise(
            PyExc_TypeError, std::string(argument) + ": a number is needed, not a bool", argument);
    if (py::isinstance<py::int_>(value))
        return py::str(value).cast<std::string>();
    const py::object number = py::reinterpret_steal<py::object>(PyNumber_Float(value.ptr()));
    if (!number) {
        PyErr_Clear();
        raise(PyExc_TypeError,
            std::string(argument) + ": a number is needed, not "
                + py::str(py::type::of(value).attr("__name__")).cast<std::string>(),
            argument);
    }
    // As Python writes it (1.0, 1e-08), so that a message shows the number as it was given;
    // it reads back to the same number.
    return py::repr(number).cast<std::string>();
}

// An element -> weight % mapping as the calculation takes it: every abundance a floating number.
JsonObject compositionFrom(const py::handle &mapping)
{
    if (!py::isinstance<py::dict>(mapping) && !py::hasattr(mapping, "items"))
        raise(PyExc_TypeError, "a composition is a mapping of element -> weight %");
    JsonObject composition;
    for (const py::handle item : mapping.attr("items")()) {
        const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
        if (!py::isinstance<py::str>(pair[0]))
            raise(PyExc_TypeError, "element names are texts");
        const std::string element = pair[0].cast<std::string>();
        const py::handle abundance = pair[1];
        if (abundance.is_none() || py::isinstance<py::str>(abundance)
            || py::isinstance<py::bool_>(abundance))
            raise(PyExc_TypeError, element + ": an abundance is a number (weight %)", element);
        // Every abundance counts, also one given as a whole number.
        const py::object number
            = py::reinterpret_steal<py::object>(PyNumber_Float(abundance.ptr()));
        if (!number)
            throw py::error_already_set();
        composition.set(element, JsonValue(number.cast<double>() + 0.0));
    }
    return composition;
}

// A Measurement given for a slot's value, taken apart into the keywords of its parts, which
// `parts` holds; a part given both there and as its own keyword is refused.
MeasurementKeywords takeApart(
    Slot slot, const MeasurementKeywords &given, std::array<py::object, 5> &parts)
{
    if (!py::isinstance<Measurement>(*given.value))
        return given;
    const Measurement &measurement = given.value->cast<const Measurement &>();
    const MeasurementNames &names = measurementSlot(slot).python;
    parts = { measurement.value, measurement.power, measurement.units, measurement.sigma,
        measurement.sigmaPercent };
    MeasurementKeywords taken = given;
    taken.value = &parts[0];
    using Given = const py::object *MeasurementKeywords::*;
    const std::tuple<Given, const char *, std::size_t> kParts[] = {
        { &MeasurementKeywords::power, names.power, 1 },
        { &MeasurementKeywords::units, names.units, 2 },
        { &MeasurementKeywords::sigma, names.sigma, 3 },
        { &MeasurementKeywords::sigmaPercent, names.sigmaPercent, 4 },
    };
    for (const auto &[member, name, index] : kParts) {
        const py::object &part = parts[index];
        if (part.is_none())
            continue;
        if (!name)
            raise(g_exceptions.inputError,
                std::string(names.value) + ": its Measurement has a power of ten, which "
                    + names.value + " does not take",
                names.value);
        if (!(given.*member)->is_none())
            raise(g_exceptions.inputError,
                std::string(name) + ": given both as a keyword and in the Measurement of "
                    + names.value,
                name);
        taken.*member = &part;
    }
    return taken;
}

// A measured input's fields, named as the slot table names its columns and keywords: the
// isotope, then the value, its power of ten, units, σ and σ % (the samples file's order). A
// Measurement may stand for the value and its parts.
void addMeasurement(KeywordFields &fields, Slot slot, const MeasurementKeywords &keywords)
{
    std::array<py::object, 5> parts;
    const MeasurementKeywords given = takeApart(slot, keywords, parts);
    const MeasurementSlot &names = measurementSlot(slot);
    using Part = const char *MeasurementNames::*;
    using Given = const py::object *MeasurementKeywords::*;
    static constexpr std::pair<Part, Given> kParts[] = {
        { &MeasurementNames::isotope, &MeasurementKeywords::isotope },
        { &MeasurementNames::value, &MeasurementKeywords::value },
        { &MeasurementNames::power, &MeasurementKeywords::power },
        { &MeasurementNames::units, &MeasurementKeywords::units },
        { &MeasurementNames::sigma, &MeasurementKeywords::sigma },
        { &MeasurementNames::sigmaPercent, &MeasurementKeywords::sigmaPercent },
    };
    for (const auto &[part, keyword] : kParts) {
        const char *column = names.csv.*part;
        const char *argument = names.python.*part;
        if (column && argument)
            fields.add(column, fieldText(*(given.*keyword), argument), argument);
    }
}

// The concordance keyword: {"3He": C or (C, σ), "21Ne": ..., "38Ar": ...} as the samples
// file's conc_ columns.
namespace {

// The concordance's isotopes, those of the slots of a fixed isotope, each quoted by `quote` and
// the last joined by `last`: "3He, 21Ne and 38Ar".
std::string concordanceIsotopes(const char *quote, const char *last)
{
    std::vector<std::string> isotopes;
    for (const MeasurementSlot &slot : measurementSlots())
        if (slot.fixedIsotope)
            isotopes.push_back(quote + std::string(slot.fixedIsotope) + quote);
    std::string text;
    for (std::size_t i = 0; i < isotopes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == isotopes.size() ? last : ", ") + isotopes[i];
    return text;
}

const MeasurementSlot *concordanceSlot(const std::string &isotope)
{
    for (const MeasurementSlot &slot : measurementSlots())
        if (slot.fixedIsotope && isotope == slot.fixedIsotope)
            return &slot;
    return nullptr;
}

} // namespace

void addConcordanceFields(KeywordFields &fields, const py::object &concordance)
{
    if (concordance.is_none())
        return;
    if (!py::isinstance<py::dict>(concordance))
        raise(PyExc_TypeError,
            "concordance: a dict of " + concordanceIsotopes("'", " or ")
                + " -> concentration or (concentration, sigma) is needed",
            "concordance");
    for (const auto &[key, given] : concordance.cast<py::dict>()) {
        const std::string isotope = py::str(key).cast<std::string>();
        const std::string argument = "concordance['" + isotope + "']";
        const MeasurementSlot *slot = concordanceSlot(isotope);
        if (!slot)
            raise(g_exceptions.inputError,
                argument + ": the concordance takes " + concordanceIsotopes("", " and "),
                "concordance");
        if (py::isinstance<py::tuple>(given) || py::isinstance<py::list>(given)) {
            const py::sequence pair = py::reinterpret_borrow<py::sequence>(given);
            if (pair.size() != 2)
                raise(PyExc_TypeError, argument + ": (concentration, sigma) is needed",
                    "concordance");
            fields.add(slot->csv.value, fieldText(pair[0], argument.c_str()), argument);
            fields.add(slot->csv.sigma, fieldText(pair[1], argument.c_str()), argument);
        } else {
            fields.add(slot->csv.value, fieldText(given, argument.c_str()), argument);
        }
    }
}

} // namespace talveron::python
