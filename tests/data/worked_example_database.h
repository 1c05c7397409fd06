#pragma once

// The worked example of the results table: two isotopes on a three-row grid with Fe rates only, so
// that a one-element profile makes each isotope's calculated rate its Fe rate and the table's
// cells are known by heart.
namespace worked_example {

inline const char *const kDatabase = R"({"chondrite": {
  "22Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [2.0e-9, 1.5e-9, 3.0e-9]}}},
  "21Ne": {"radius": [5, 5, 10], "depthstart": [0, 2, 0], "depthstop": [2, 5, 4],
           "radius_units": "cm", "depthstart_units": "cm", "depthstop_units": "cm",
           "elementalProductionRate": {"Fe": {"units": "ccSTP/g/Ma",
                                              "productionRate": [1.8e-9, 1.2e-9, 2.5e-9]}}}}})";

} // namespace worked_example
