#pragma once

#include "data/calculation/measurement_slots.h"
#include "python/python_calculation_options.h"
#include "python/python_database.h"
#include "python/python_messages.h"

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

namespace talveron::python {

// The slots whose keywords calculate() names apart from the others: the measured quantity, the
// exposure age's concentration (among the summary's age inputs) and the concordance's mapping.
inline constexpr std::initializer_list<Slot> kOwnKeywords
    = { Slot::Measured, Slot::Concentration, Slot::Concordance3He, Slot::Concordance21Ne,
          Slot::Concordance38Ar, Slot::Concordance83Kr, Slot::Concordance126Xe };

// The companion_database keyword: a Database or a path (text or os.PathLike), as the path the
// tool's --companion-database takes; absent for None.
std::optional<std::string> companionPathOf(const pybind11::object &companion);

// The relations keyword: a Relations or a path, as the tool's --relations takes it; absent for
// None.
std::optional<std::string> relationsPathOf(const pybind11::object &relations);

// Sets up (or reuses) the evaluation of `options` on `database`; the GIL need not be held.
std::variant<DatabaseHandle::Evaluation *, Failure> evaluationFor(
    DatabaseHandle &database, const CalculationOptions &options, const ProfilesSnapshot &profiles);

// The calculate() function.
void bindCalculate(pybind11::module_ &module);

} // namespace talveron::python
