// The `talveron` Python module: the batch tool's steps (its settings, its samples reader, its
// evaluator and summary) behind a few Python calls, so that a script gets the same numbers as
// talveron-batch and the window.
#include "python/python_calculate.h"
#include "python/python_database.h"
#include "python/python_gas.h"
#include "python/python_measurement.h"
#include "python/python_module.h"
#include "python/python_profiles.h"
#include "python/python_read_samples.h"
#include "python/python_uncertainty.h"

#include <pybind11/numpy.h>

namespace py = pybind11;

using namespace talveron::python;

PYBIND11_MODULE(talveron, module)
{
    // numpy's C interface is looked up once, on the first array made; made first by threads that
    // each hold the interpreter in turn, that lookup's import would wait on itself. Made here,
    // while the import of this module holds the interpreter, it is ready before any thread asks.
    py::module_::import("numpy");
    (void)py::array_t<double>(0);
    (void)py::array_t<std::int64_t>(0);

    module.doc()
        = "Production rates of cosmogenic isotopes in meteoroids, calculated by the same pipeline "
          "as the Talveron window and talveron-batch.\n\n"
          "    db = talveron.Database('noblegases_chondrite.json')\n"
          "    profiles = talveron.Profiles('profiles.json')\n"
          "    r = talveron.calculate(db, 'L-Chondrite', profiles=profiles,\n"
          "                           quantity='22Ne/21Ne', measured=1.12)\n"
          "    r['radius'], r['percent'], r.to_dataframe()\n\n"
          "Radii and depths are in the database's units (cm in the examples); rates in the "
          "table units (ccSTP/g/Ma, atoms/g/yr or dpm/kg) times 10^table_scaling; ages in Ma.";

    bindExceptions(module);
    bindDatabase(module);
    bindProfiles(module);
    bindSolutionGroup(module);
    bindResult(module);
    bindMeasurement(module);
    bindGas(module);
    bindCalculate(module);
    bindUncertainty(module);
    bindReadSamples(module);
    bindRelations(module);
}
