#pragma once

#include <string>

namespace talveron {

// A column's header and its parts, said together where the column is made: "T(21Ne) (Ma)" is
// the quantity "T(21Ne)" in "Ma". Views that name a quantity in their own words ("T(21Ne) 12 ±
// 1.3 Ma", "d 0–12 cm") take the parts rather than cutting them out of the header.
struct ColumnLabel
{
    std::string header;
    std::string quantity;
    // Empty for a pure number (a ratio, a distance in σ, |% difference|, a state), and where a
    // database leaves its grid's units out.
    std::string units;

    // Headed "quantity (units)", also while the units are empty, as a grid's columns are.
    static ColumnLabel inUnits(std::string quantity, std::string units);
    // Headed "quantity [units]", as rates and their differences are.
    static ColumnLabel rate(std::string quantity, std::string units);
    // Headed by the quantity alone: a number without units.
    static ColumnLabel plain(std::string quantity);
};

} // namespace talveron
